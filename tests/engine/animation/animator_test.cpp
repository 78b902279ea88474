/*
 * Drives an Animator through a small state graph and checks which state it is in and how far that
 * state has played. Tests set parameters or call play, then move time on with engine frames or
 * with advance directly. The graph is only a description: parameter values, the current state and
 * its time belong to each Animator. Misuse is checked through the log, where a bad name is
 * reported once however often it is used.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// A racer's graph: idle and run loops, a one-shot jump that returns to the
// run, a finish reached from anywhere, and states reached by each kind of
// condition.
std::shared_ptr<AnimatorController> racerGraph() {
    // Idle is added first and is where the tests expect a new Animator to be. The lengths are in
    // seconds and turn elapsed time into normalised time: 0.5 s is the whole of Run but a quarter
    // of Finish.
    auto g = std::make_shared<AnimatorController>("Racer");
    // mode starts at 1, so the notEqual transition to Modeless stays quiet until a test changes
    // it.
    g->addBool("run").addFloat("speed").addInt("weaponType").addInt("mode", 1);
    g->addTrigger("End").addTrigger("riding").addTrigger("hop");
    g->addState("Idle", 1.0f, true)
        .addState("Run", 0.5f, true)
        .addState("Jump", 0.8f)
        .addState("Finish", 2.0f)
        .addState("Walk", 1.0f, true)
        .addState("Back", 1.0f, true)
        .addState("Armed", 1.0f, true)
        .addState("Modeless", 1.0f, true)
        .addState("Seated", 1.0f, true);
    g->addTransition("Idle", "Run").ifTrue("run");
    g->addTransition("Run", "Idle").ifFalse("run");
    g->addTransition("Idle", "Walk").greater("speed", 0.5f);
    g->addTransition("Idle", "Back").less("speed", -0.5f);
    g->addTransition("Idle", "Armed").equals("weaponType", 2);
    g->addTransition("Idle", "Modeless").notEqual("mode", 1);
    // Needs no parameter: one whole play of the jump, 0.8 s, is enough to leave it.
    g->addTransition("Jump", "Run").afterExitTime(1.0f);
    g->addTransition("Run", "Seated").trigger("riding");
    // hop leads both into and out of Jump, so a trigger that was not spent on the way in would
    // send the Animator straight back to Idle.
    g->addTransition("Idle", "Jump").trigger("hop");
    g->addTransition("Jump", "Idle").trigger("hop");
    g->addAnyStateTransition("Finish").trigger("End");
    return g;
}

// Members are built in the order written: the engine before the object is created, and the graph
// before the Animator that takes it. The log is cleared last, so counts cover only what the test
// itself does.
struct AnimatorTest : ::testing::Test {
    Engine engine;
    std::shared_ptr<AnimatorController> graph = racerGraph();
    Animator& anim = createObject("Mount").addComponent<Animator>(graph);
    AnimatorTest() { Log::clear(); }
};
} // namespace

TEST_F(AnimatorTest, TransitionsFollowBoolFloatAndIntegerConditions) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        const char* state;
    };
    const Case cases[] = {
        {"bool true", [](Animator& a) { a.setBool("run", true); }, "Run"},
        {"bool false", [](Animator& a) { a.setBool("run", false); }, "Idle"},
        {"float above", [](Animator& a) { a.setFloat("speed", 0.6f); }, "Walk"},
        {"float at the threshold", [](Animator& a) { a.setFloat("speed", 0.5f); }, "Idle"},
        {"float below", [](Animator& a) { a.setFloat("speed", -0.6f); }, "Back"},
        {"int equal", [](Animator& a) { a.setInteger("weaponType", 2); }, "Armed"},
        {"int not equal", [](Animator& a) { a.setInteger("weaponType", 3); }, "Idle"},
        {"int differs from default", [](Animator& a) { a.setInteger("mode", 0); }, "Modeless"},
    };
    // Each case changes one parameter and runs one frame. Cases that expect Idle prove that a
    // condition did not fire: speed 0.5 is not greater than 0.5, and weaponType 3 does not equal
    // 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        anim.setController(graph); // fresh parameters, back in Idle
        c.set(anim);
        engine.runFrame(kFrame);
        EXPECT_EQ(anim.currentStateName(), c.state);
    }
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
    anim.setTrigger("hop");
    engine.runFrame(kFrame);
    EXPECT_EQ(anim.currentStateName(), "Jump");
    EXPECT_FALSE(anim.isTriggerSet("hop"));
    // Jump -> Idle tests the same trigger: it must not fire on the spent one.
    engine.runFrame(kFrame);
    EXPECT_EQ(anim.currentStateName(), "Jump");

    // A trigger no transition of the current state tests waits until one can fire.
    anim.setController(graph);
    anim.setTrigger("riding");
    // Only Run tests riding, so five frames in Idle must neither spend the trigger nor drop it.
    engine.runFrames(5, kFrame);
    EXPECT_EQ(anim.currentStateName(), "Idle");
    EXPECT_TRUE(anim.isTriggerSet("riding"));
    anim.setBool("run", true);
    engine.runFrame(kFrame); // Idle -> Run
    engine.runFrame(kFrame); // Run -> Seated, spending the trigger
    EXPECT_EQ(anim.currentStateName(), "Seated");
    EXPECT_FALSE(anim.isTriggerSet("riding"));
}

TEST_F(AnimatorTest, AnyStateTransitionFiresOnceAndDoesNotRestartItsOwnState) {
    anim.setBool("run", true);
    engine.runFrame(kFrame);
    anim.setTrigger("End");
    engine.runFrame(kFrame);
    EXPECT_EQ(anim.currentStateName(), "Finish");
    // Finish lasts 2 s, so two advances of 0.5 s reach 0.5. Had the second End restarted it, the
    // time would read 0.25.
    anim.advance(0.5f);
    anim.setTrigger("End"); // the any-state transition would lead back into Finish
    anim.advance(0.5f);
    EXPECT_EQ(anim.currentStateName(), "Finish");
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 0.5f) << "Finish was not restarted";
}

TEST_F(AnimatorTest, NormalisedTimeWrapsForLoopingStatesAndStopsAtOneOtherwise) {
    struct Case {
        const char* state;
        float seconds;
        float normalized;
    };
    // Looping states keep the fraction: 3.6 s of the 1 s Seated gives 0.6. Finish does not loop,
    // so 3 s of its 2 s stops at 1.0.
    const Case cases[] = {
        {"Idle", 0.25f, 0.25f}, {"Idle", 1.25f, 0.25f}, {"Seated", 3.6f, 0.6f},
        {"Finish", 1.0f, 0.5f}, {"Finish", 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " after " + std::to_string(c.seconds));
        // The explicit start time makes play begin again even in the state already playing.
        // Without it the second Idle case would carry on from 0.25 and end at 0.5.
        anim.play(c.state, 0.0f);
        anim.advance(c.seconds);
        EXPECT_EQ(anim.currentStateName(), c.state);
        EXPECT_NEAR(anim.normalizedTime(), c.normalized, 1e-5f);
    }
    anim.play("Run", 0.0f);
    EXPECT_FLOAT_EQ(anim.currentStateLength(), 0.5f);
    EXPECT_TRUE(anim.currentState().loop);
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndExitTimeReturnsToTheRun) {
    // Keeps the Animator in Run after the jump; with run false, Run would lead on to Idle.
    anim.setBool("run", true);
    anim.play("Jump");
    EXPECT_EQ(anim.currentStateName(), "Jump") << "play takes effect before the next frame";
    engine.runFor(0.5, kFrame);
    anim.play("Jump"); // again, mid-jump: carries on
    // 0.5 s of 0.8 s is 0.625. The tolerance leaves room for one frame more or less, about 0.021
    // of the jump.
    EXPECT_NEAR(anim.normalizedTime(), 0.5f / 0.8f, 0.03f);
    // Brings the total to 0.85 s, just past the jump's end. If the second play had restarted it,
    // only 0.35 s would have passed and the state would still be Jump.
    engine.runFor(0.35, kFrame);
    EXPECT_EQ(anim.currentStateName(), "Run") << "left after one whole play of the jump";
}

TEST_F(AnimatorTest, PlayingAFinishedOneShotStartsItOverAndALoopKeepsGoing) {
    anim.play("Finish");
    // Runs 0.5 s past the end of Finish, so the next play finds a finished one-shot and starts it
    // from zero.
    anim.advance(2.5f);
    anim.play("Finish");
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 0.0f);
    anim.play("Idle");
    anim.advance(0.3f);
    anim.play("Idle"); // held by a per-frame play
    EXPECT_NEAR(anim.normalizedTime(), 0.3f, 1e-5f);
}

TEST_F(AnimatorTest, StandsStillWhenDisabledOrAtTimeScaleZero) {
    anim.play("Idle");
    anim.setEnabled(false);
    anim.setBool("run", true);
    engine.runFor(0.5, kFrame);
    EXPECT_EQ(anim.currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 0.0f);
    anim.setEnabled(true);
    // One frame is enough to take the transition, and Run is entered at time zero. The time-scale
    // check below relies on that zero.
    engine.runFrame(kFrame);
    EXPECT_EQ(anim.currentStateName(), "Run") << "the parameter set while disabled counts";

    Time::setTimeScale(0.0f);
    engine.runFor(0.5, kFrame);
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 0.0f);
    // The scale is set through a static call rather than on this Animator, so it is put back to
    // normal here.
    Time::setTimeScale(1.0f);
}

TEST_F(AnimatorTest, AnimatorsSharingAControllerKeepTheirOwnParametersAndStates) {
    // Both Animators hold the same graph object. Setting run on one must not reach the other, or a
    // whole field of racers would move together.
    Animator& other = createObject("Opponent").addComponent<Animator>(graph);
    anim.setBool("run", true);
    engine.runFrame(kFrame);
    EXPECT_EQ(anim.currentStateName(), "Run");
    EXPECT_EQ(other.currentStateName(), "Idle");
    EXPECT_FALSE(other.getBool("run"));
    EXPECT_EQ(other.getInteger("mode"), 1) << "defaults come from the controller";
}

TEST_F(AnimatorTest, UnknownNamesAreIgnoredWithOneLogLinePerName) {
    // Thirty rounds stand for a caller that repeats its mistake every frame. Gallop is both set
    // and read in each round, yet still gets a single line.
    for (int i = 0; i < 30; ++i) {
        anim.setBool("Gallop", true);
        anim.setFloat("run", 1.0f); // a bool used as a float
        anim.play("Nowhere");
        EXPECT_FALSE(anim.getBool("Gallop"));
        engine.runFrame(kFrame);
    }
    EXPECT_EQ(Log::count("\"Gallop\""), 1u);
    EXPECT_EQ(Log::count("\"run\""), 1u);
    EXPECT_EQ(Log::count("\"Nowhere\""), 1u);
    EXPECT_EQ(anim.currentStateName(), "Idle");
    EXPECT_FALSE(anim.getBool("run"));

    // Without a controller every name is unknown. Three calls use two names, End and Jump, hence
    // two lines.
    Animator& bare = createObject("Bare").addComponent<Animator>();
    bare.setTrigger("End");
    bare.setTrigger("End");
    bare.play("Jump");
    EXPECT_EQ(Log::count("has no controller"), 2u);
    EXPECT_TRUE(bare.currentStateName().empty());
}

TEST_F(AnimatorTest, TransitionsThatCannotWorkAreLeftOutWithALogLine) {
    auto g = std::make_shared<AnimatorController>("Broken");
    g->addBool("run").addState("Idle", 1.0f, true).addState("Run", 1.0f, true);
    g->addTransition("Idle", "Sprint").ifTrue("run");  // unknown state
    g->addTransition("Idle", "Run").ifTrue("gallop");  // unknown parameter
    g->addTransition("Idle", "Run").greater("run", 0); // a bool compared as a number
    // The one sound transition, added last, shows that the three before it are skipped without
    // harming the rest. The first of them tests the same run parameter, so it must not block this
    // one.
    g->addTransition("Idle", "Run").ifTrue("run");
    Animator& a = createObject("Horse").addComponent<Animator>(g);
    a.setBool("run", true);
    engine.runFrame(kFrame);
    EXPECT_EQ(a.currentStateName(), "Run");
    EXPECT_EQ(Log::count("left out"), 3u);
}
