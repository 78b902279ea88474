// The whole order of one frame, recorded call by call. Moving any step of
// Engine::runFrame (the sequences above update, the physics step before
// fixedUpdate, a scene load before the destructions, ...) fails this.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/gui.h"
#include "probe.h"

using namespace engine;
using test::Journal;

namespace {

// Writes every per-frame callback into the journal, and runs a sequence that
// writes once a frame when it resumes.
class Recorder : public Component {
  public:
    explicit Recorder(std::shared_ptr<Journal> j) : j_(std::move(j)) {}
    std::function<void()> duringUpdate;

    void start() override {
        j_->add(*this, "start");
        startSequence(everyFrame());
    }
    void fixedUpdate() override { j_->add(*this, "fixedUpdate"); }
    void update() override {
        j_->add(*this, "update");
        if (duringUpdate) duringUpdate();
    }
    void lateUpdate() override { j_->add(*this, "lateUpdate"); }
    void onGui(Gui&) override { j_->add(*this, "onGui"); }
    void onDestroy() override { j_->add(*this, "onDestroy"); }

  private:
    Sequence everyFrame() {
        for (;;) {
            co_await nextFrame();
            j_->add(*this, "sequence");
        }
    }
    std::shared_ptr<Journal> j_;
};

// Stands in for the physics world: a scene system stepped after fixedUpdate.
struct StepProbe : SceneSystem {
    explicit StepProbe(Scene&) {}
    std::shared_ptr<Journal> j;
    void fixedStep(float) override {
        if (j) j->events.push_back("physics:step");
    }
};

struct HookProbe : FrameHook {
    std::shared_ptr<Journal> j;
    void beginFrame() override { j->events.push_back("hook:beginFrame"); }
    void beforeGui() override { j->events.push_back("hook:beforeGui"); }
    void endFrame() override { j->events.push_back("hook:endFrame"); }
};

} // namespace

TEST(FrameOrder, OneFrameRunsEveryStepInItsPlace) {
    Engine engine;
    Gui gui;
    gui.attach(engine);
    auto j = std::make_shared<Journal>();
    HookProbe hook;
    hook.j = j;

    Recorder* racer = nullptr;
    engine.registerScene("Track", [&](Scene& s) {
        s.system<StepProbe>().j = j;
        racer = &s.createObject("racer").addComponent<Recorder>(j);
        s.createObject("wreck").addComponent<Recorder>(j);
    });
    engine.registerScene("Menu", [&](Scene&) { j->events.push_back("scene:Menu built"); });
    engine.loadScene("Track");
    engine.runFrame(0.0); // the load itself; starts run before the first frame
    engine.runFrame(0.0); // sequences take their first wait
    engine.addHook(&hook);

    // Made between frames: awake now, start in the next frame's start step.
    GameObject& late = engine.activeScene().createObject("late");
    late.addComponent<Recorder>(j);
    racer->duringUpdate = [&] {
        racer->duringUpdate = nullptr;
        engine.destroy(*findObject("wreck"));
        engine.loadScene("Menu");
    };
    j->clear();

    engine.runFrame(0.02); // exactly one fixed step

    const std::vector<std::string> expected = {
        "hook:beginFrame",
        "late:start",
        "racer:fixedUpdate",
        "wreck:fixedUpdate",
        "late:fixedUpdate",
        "physics:step",
        "racer:update",
        "wreck:update",
        "late:update",
        "racer:sequence",
        "wreck:sequence",
        "racer:lateUpdate",
        "wreck:lateUpdate",
        "late:lateUpdate",
        "hook:beforeGui",
        "racer:onGui",
        "wreck:onGui",
        "late:onGui",
        "wreck:onDestroy",
        "hook:endFrame",
        // The scene load comes last: the old scene goes, the new one is built.
        "racer:onDestroy",
        "late:onDestroy",
        "scene:Menu built",
    };
    EXPECT_EQ(j->events, expected);
    engine.removeHook(&hook);
}

TEST(FrameOrder, FixedStepsFollowGameTimeAndCatchUpAtMostOneCappedFrame) {
    Engine engine;
    auto j = std::make_shared<Journal>();
    engine.registerScene("Track",
                         [&](Scene& s) { s.createObject("racer").addComponent<Recorder>(j); });
    engine.loadScene("Track");
    engine.runFrame(0.0);

    struct Case {
        double frame;
        float timeScale;
        std::size_t steps;
    };
    const Case cases[] = {
        {0.02, 1.0f, 1},  // one step per 0.02 s of game time
        {0.01, 1.0f, 0},  // half a step: carried over...
        {0.01, 1.0f, 1},  // ...and run in the next frame
        {0.1, 0.0f, 0},   // paused: none
        {0.04, 0.5f, 1},  // slowed: one step per 0.04 s of real time
        {5.0, 1.0f, 16},  // a 5 s stall is capped at 1/3 s of game time
        {5.0, 10.0f, 17}, // fast time: at most one capped frame's steps
    };
    for (const Case& c : cases) {
        Time::setTimeScale(c.timeScale);
        j->clear();
        engine.runFrame(c.frame);
        EXPECT_EQ(j->only("fixedUpdate").size(), c.steps)
            << "frame " << c.frame << " s at time scale " << c.timeScale;
    }
}
