/*
 * Pins down when the engine calls components and when objects come and go. Probes write
 * "object:callback" lines into a journal shared by the test, frames are run by hand, and the
 * journal is compared in order, often after a clear that drops the setup's events. Awake and
 * enable come at once on creation or activation, start waits for the next frame or the end of a
 * scene load, and destruction waits for the frame's end. The later tests cover lookups, messages,
 * fixed steps and frame hooks.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "probe.h"

using namespace engine;
using test::Journal;
using test::Probe;
using Events = std::vector<std::string>;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// createObject, instantiate and destroy take no engine argument, so the fixture has one alive
// before the test body runs.
struct LifecycleTest : ::testing::Test {
    Engine engine;
    std::shared_ptr<Journal> j = std::make_shared<Journal>();
};

// Counts frames in which the component's update ran, and can act during one.
class Actor : public Component {
  public:
    // Lets a test act in the middle of the update step; it may stay empty.
    std::function<void(Actor&)> onUpdate;
    void update() override {
        // Calling an empty std::function throws, and some tests add an Actor without a callback.
        if (onUpdate) onUpdate(*this);
    }
};
} // namespace

TEST_F(LifecycleTest, SceneLoadRunsAwakeAndEnableInCreationOrderThenStartsBeforeTheFirstFrame) {
    engine.registerScene("Track", [&](Scene& s) {
        auto& a = s.createObject("A");
        a.addComponent<Probe>(j);
        auto& b = s.createObject("B");
        b.addComponent<Probe>(j);
        // Passing false keeps a probe's update and late update out of the journal, which is why B
        // shows up once per step below although it has two probes.
        b.addComponent<Probe>(j, false);
        auto& hidden = s.createObject("Hidden");
        hidden.addComponent<Probe>(j);
        // The probe was added while the object was still active, yet no Hidden event is expected:
        // during a scene load, awake waits until the builder has finished.
        hidden.setActive(false);
        auto& child = s.createObject("Child", &b.transform());
        child.addComponent<Probe>(j, false);
    });
    ASSERT_TRUE(engine.openScene("Track"));
    // Awake and enable run as a pair for one component before the next gets its turn; starts
    // follow once the whole scene is enabled.
    EXPECT_EQ(j->events, (Events{"A:awake", "A:enable", "B:awake", "B:enable", "B:awake",
                                 "B:enable", "Child:awake", "Child:enable", "A:start", "B:start",
                                 "B:start", "Child:start"}));
    j->clear();
    engine.runFrame(kFrame);
    EXPECT_EQ(j->events, (Events{"A:update", "B:update", "A:late", "B:late"}));
}

TEST_F(LifecycleTest, LateActivationAwakesThenStartsBeforeTheFirstUpdate) {
    auto& go = createObject("Late");
    // Switched off before the probe is added, since outside a scene load an active object's
    // component awakes as soon as it is added.
    go.setActive(false);
    go.addComponent<Probe>(j);
    engine.runFrame(kFrame);
    EXPECT_TRUE(j->events.empty());
    go.setActive(true);
    EXPECT_EQ(j->events, (Events{"Late:awake", "Late:enable"}));
    engine.runFrame(kFrame);
    EXPECT_EQ(j->events,
              (Events{"Late:awake", "Late:enable", "Late:start", "Late:update", "Late:late"}));
}

TEST_F(LifecycleTest, InstantiateDuringAFrameAwakesAtOnceAndStartsNextFrame) {
    ObjectTemplate coin{"Coin", euler(0, 90, 0), [&](GameObject& root) {
                            root.addComponent<Probe>(j);
                            auto& spark = createObject("Spark", &root.transform());
                            spark.addComponent<Probe>(j, false);
                        }};
    auto& spawner = createObject("Spawner");
    GameObject* made = nullptr;
    spawner.addComponent<Actor>().onUpdate = [&](Actor& self) {
        // Update runs again in the second frame, so without this check another clone would appear
        // there.
        if (!made) {
            made = &instantiate(coin, Vec3(1, 2, 3), coin.rotation);
            // Marks the moment instantiate has returned, proving that awake and enable ran inside
            // the call, for the child too.
            j->events.push_back("spawned");
        }
        (void)self;
    };
    engine.runFrame(kFrame);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Coin(Clone)");
    EXPECT_NEAR(made->transform().position().z, 3.0f, 1e-5f);
    // A quarter turn about y swings forward from +z to +x, so this shows that the rotation was
    // applied.
    EXPECT_NEAR(made->transform().forward().x, 1.0f, 1e-5f);
    EXPECT_EQ(j->events, (Events{"Coin(Clone):awake", "Coin(Clone):enable", "Spark:awake",
                                 "Spark:enable", "spawned"}))
        << "no update or late update before start";
    j->clear();
    engine.runFrame(kFrame);
    EXPECT_EQ(j->events, (Events{"Coin(Clone):start", "Spark:start", "Coin(Clone):update",
                                 "Coin(Clone):late"}));
}

TEST_F(LifecycleTest, DisablingAComponentStopsCallbacksButNotItsSequences) {
    auto& go = createObject("Mount");
    auto& probe = go.addComponent<Probe>(j);
    int ticks = 0;
    // The counter is passed as a parameter, not captured: captures live in the temporary lambda,
    // which is gone when the coroutine resumes, while parameters are kept in the coroutine's own
    // frame.
    probe.startSequence([](int& t) -> Sequence {
        for (;;) {
            ++t;
            co_await nextFrame();
        }
    }(ticks));
    engine.runFrame(kFrame);
    probe.setEnabled(false);
    j->clear();
    // Read after a frame has run, so the test does not depend on whether the sequence's first
    // stretch runs at once or in that frame.
    const int before = ticks;
    engine.runFrames(3, kFrame);
    EXPECT_EQ(ticks, before + 3) << "a disabled owner keeps its sequences";
    EXPECT_TRUE(j->events.empty());

    go.setActive(false);
    EXPECT_TRUE(j->events.empty()) << "no onDisable twice";
    engine.runFrames(3, kFrame);
    EXPECT_EQ(ticks, before + 3) << "deactivation ends the owner's sequences";
    // The sequence must be gone from the scheduler, not merely paused.
    EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheWholeSubtreeOnce) {
    auto& parent = createObject("Parent");
    parent.addComponent<Probe>(j, false);
    auto& child = createObject("Child", &parent.transform());
    child.addComponent<Probe>(j, false);
    // The child goes off first by its own flag, so switching the parent off afterwards must not
    // disable it a second time.
    child.setActive(false);
    parent.setActive(false);
    EXPECT_EQ(j->events, (Events{"Parent:awake", "Parent:enable", "Child:awake", "Child:enable",
                                 "Child:disable", "Parent:disable"}));
    j->clear();
    child.setActive(true); // parent still off
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(j->events.empty());
    // The child's own flag is already on, so the parent's return enables both, parent first, and
    // neither awakes again.
    parent.setActive(true);
    EXPECT_EQ(j->events, (Events{"Parent:enable", "Child:enable"}));
}

TEST_F(LifecycleTest, DestroyDuringAFrameTakesEffectAtTheEndOfTheFrame) {
    auto& victim = createObject("Victim");
    victim.addComponent<Probe>(j, false);
    auto& child = createObject("VictimChild", &victim.transform());
    child.addComponent<Probe>(j, false);
    // The plain references dangle once the frame has ended; a Ref turns false instead, so it can
    // still be tested.
    Ref<GameObject> ref(victim);
    Ref<Probe> childProbe(child.getComponent<Probe>());
    bool seenAfterRequest = false;
    createObject("Killer").addComponent<Actor>().onUpdate = [&](Actor&) {
        if (ref) {
            destroy(*ref);
            seenAfterRequest = static_cast<bool>(ref);
        }
    };
    engine.runFrame(kFrame);
    EXPECT_TRUE(seenAfterRequest) << "the object lives until the end of the frame";
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(j->only("disable"), (Events{"Victim:disable", "VictimChild:disable"}));
    EXPECT_EQ(j->only("destroy"), (Events{"Victim:destroy", "VictimChild:destroy"}));
    EXPECT_EQ(findObject("VictimChild"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
    auto& go = createObject("Effect");
    Ref<GameObject> ref(go);
    // One game second at half speed takes two real ones. The checks fall at 1.9 s and 2.1 s, or
    // 0.95 and 1.05 game seconds, clear of rounding at the exact moment.
    destroy(go, 1.0f);
    Time::setTimeScale(0.5f);
    engine.runFor(1.9, 0.05);
    EXPECT_TRUE(ref);
    engine.runFor(0.2, 0.05);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ComponentDestroyRemovesOnlyThatComponent) {
    auto& go = createObject("Holder");
    auto& a = go.addComponent<Probe>(j, false);
    go.addComponent<Actor>();
    Ref<Probe> ra(a);
    destroy(a);
    engine.runFrame(kFrame);
    EXPECT_FALSE(ra);
    EXPECT_NE(go.getComponent<Actor>(), nullptr);
    EXPECT_EQ(go.getComponent<Probe>(), nullptr);
}

TEST_F(LifecycleTest, LookupsByTypeTagAndName) {
    auto& root = createObject("Root");
    root.setTag("Player");
    auto& mid = createObject("Mid", &root.transform());
    auto& leaf = createObject("Leaf", &mid.transform());
    auto& probe = leaf.addComponent<Probe>(j, false);
    auto& hidden = createObject("Hidden");
    hidden.setTag("Player");
    hidden.setActive(false);

    EXPECT_EQ(root.getComponentInChildren<Probe>(), &probe);
    // The upward search includes the object it starts from: the probe sits on the leaf itself.
    EXPECT_EQ(leaf.getComponentInParent<Probe>(), &probe);
    EXPECT_EQ(probe.transform().root().gameObject().name(), "Root");
    EXPECT_EQ(findWithTag("Player"), &root);
    EXPECT_EQ(findGameObjectsWithTag("Player").size(), 1u) << "inactive objects are not found";
    EXPECT_EQ(findObject("Leaf"), &leaf);
    EXPECT_EQ(findObjectOfType<Probe>(), &probe);
    // The leaf's own flag stays on; an inactive ancestor is enough to hide it from lookups unless
    // inactive objects are asked for.
    mid.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Probe>(true), &probe);
    EXPECT_EQ(findObject("Leaf"), nullptr);
}

TEST_F(LifecycleTest, SendMessageReachesEveryComponentOfTheObject) {
    auto& go = createObject("Target");
    go.addComponent<Probe>(j, false);
    go.addComponent<Probe>(j, false);
    go.addComponent<Actor>(); // no receiver: fine
    j->clear();
    sendMessage(go, "Hit");
    EXPECT_EQ(j->events, (Events{"Target:msg:Hit", "Target:msg:Hit"}));
}

TEST_F(LifecycleTest, FrameTimeIsCappedAndFixedStepsFollowScaledTime) {
    struct Fixed : Component {
        int steps = 0;
        float dt = 0;
        void fixedUpdate() override {
            ++steps;
            // Read during a fixed step, the delta is the step's 0.02 s and not the frame's length.
            dt = Time::deltaTime();
        }
    };
    auto& f = createObject("F").addComponent<Fixed>();
    engine.runFrame(1.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    // The second is cut to 1/3 s, which holds 16 whole steps (0.32 s); the remaining 0.013 s is
    // carried over.
    EXPECT_EQ(f.steps, 16); // 0.333 s of 0.02 s steps
    EXPECT_FLOAT_EQ(f.dt, 0.02f);
    f.steps = 0;
    engine.runFor(1.0, kFrame);
    // One second holds 50 steps; the carried remainder and rounding can shift the count by one.
    EXPECT_NEAR(f.steps, 50, 1);
    f.steps = 0;
    Time::setTimeScale(0.0f);
    engine.runFor(1.0, kFrame);
    EXPECT_EQ(f.steps, 0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    // Real time must go on while game time stands still.
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
}

TEST_F(LifecycleTest, AHookRemovedByAnotherDuringAFrameGetsNoCallAndTheRestGetOne) {
    struct Counting : FrameHook {
        int calls = 0;
        std::function<void()> also;
        void beginFrame() override {
            ++calls;
            if (also) also();
        }
    } a, b, c;
    engine.addHook(&a);
    engine.addHook(&b);
    engine.addHook(&c);
    // Hook b is removed while the hooks are being called, just before its turn. That must neither
    // call b nor make the walk skip c.
    a.also = [&] { engine.removeHook(&b); };
    engine.runFrame(kFrame);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(c.calls, 1);
    // The hooks are locals and the fixture's engine outlives them, so it must let go of their
    // pointers before the test body ends; b is already out.
    engine.removeHook(&a);
    engine.removeHook(&c);
}
