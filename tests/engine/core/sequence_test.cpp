/*
 * Sequences (coroutines owned by a component) and timed invoke calls are driven here with fixed
 * frame times, to pin down when they resume and what ends them. A test starts a sequence on a
 * component, whose first step runs inside startSequence, then advances the engine and compares
 * recorded marks, frame numbers or the scheduler's running count. Waits are measured in game time
 * and resume on frames, so results may be late by up to one frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// The race countdown's shape: show a number, tick after 0.4 s, next after 1.25 s.
class Countdown : public Component {
  public:
    std::vector<std::pair<std::string, double>> marks; // what happened, at what game time
    // Negative means not reached, which is how the case with time stopped shows that "go" did not
    // come.
    double startedReal = -1, endedReal = -1;

    // Each number takes 0.4 + 1.25 = 1.65 s of game time, so count(3) gets to "go" after 4.95 s
    // and leaves 2 * 3 + 1 = 7 marks. Marks use game time, the two fields real time, so one run
    // checks both clocks.
    Sequence count(int x) {
        startedReal = Engine::current().clock().unscaledTime;
        while (x > 0) {
            marks.emplace_back(std::to_string(x), Time::timeAsDouble());
            co_await engine::wait(0.4f);
            marks.emplace_back("tick", Time::timeAsDouble());
            co_await engine::wait(1.25f);
            --x;
        }
        marks.emplace_back("go", Time::timeAsDouble());
        endedReal = Engine::current().clock().unscaledTime;
    }
};

struct SequenceTest : ::testing::Test {
    Engine engine;
};
} // namespace

TEST_F(SequenceTest, CountdownReachesGoAfterItsWaitsInGameTime) {
    struct Case {
        float timeScale;
        double realSeconds; // expected real time from start to go; <0: never
    };
    // At half speed 4.95 s of game time take 4.95 / 0.5 = 9.9 s of real time; at scale 0 the first
    // wait does not run out.
    for (const Case c : {Case{1.0f, 4.95}, Case{0.5f, 9.9}, Case{0.0f, -1.0}}) {
        SCOPED_TRACE(c.timeScale);
        // Made after the fixture's engine, it is the one that Time and createObject now work on,
        // so it has to come before both calls below.
        Engine local;
        Time::setTimeScale(c.timeScale);
        auto& cd = createObject("Counter").addComponent<Countdown>();
        local.runFrame(kFrame);
        cd.startSequence(cd.count(3));
        ASSERT_EQ(cd.marks.size(), 1u) << "the first step runs at once";
        EXPECT_EQ(cd.marks[0].first, "3");
        local.runFor(12.0, kFrame);
        if (c.realSeconds < 0) {
            EXPECT_EQ(cd.marks.size(), 1u);
            EXPECT_LT(cd.endedReal, 0);
            continue;
        }
        ASSERT_EQ(cd.marks.size(), 7u);
        // Game time has already moved when the count starts, so marks are compared relative to the
        // first one.
        const double t0 = cd.marks[0].second;
        const char* names[] = {"3", "tick", "2", "tick", "1", "tick", "go"};
        const double at[] = {0, 0.4, 1.65, 2.05, 3.3, 3.7, 4.95};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(cd.marks[i].first, names[i]);
            // The tolerance is one frame of game time and does not grow with i: lateness must not
            // add up over the six waits.
            EXPECT_NEAR(cd.marks[i].second - t0, at[i], kFrame * c.timeScale + 1e-6) << i;
        }
        EXPECT_NEAR(cd.endedReal - cd.startedReal, c.realSeconds, kFrame + 1e-6);
    }
}

TEST_F(SequenceTest, WaitOfZeroAndNextFrameNeverResumeInTheSameFrame) {
    auto& owner = createObject("Owner").addComponent<Component>();
    std::vector<std::int64_t> frames;
    // The vector comes in as a parameter, not a capture. The closure is a temporary that is gone
    // after this statement, while the coroutine keeps its parameters and runs on for two more
    // frames.
    owner.startSequence([](std::vector<std::int64_t>& f) -> Sequence {
        f.push_back(Time::frameCount());
        co_await engine::wait(0.0f);
        f.push_back(Time::frameCount());
        co_await nextFrame();
        f.push_back(Time::frameCount());
    }(frames));
    engine.runFrames(3, kFrame);
    // The first step runs before any frame, at count 0; each await then takes exactly one frame.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(SequenceTest, DueSequencesResumeInTheOrderTheyFellDue) {
    auto& owner = createObject("Owner").addComponent<Component>();
    std::vector<int> order;
    auto after = [](std::vector<int>& o, int id, float s) -> Sequence {
        co_await engine::wait(s);
        o.push_back(id);
    };
    owner.startSequence(after(order, 1, 0.30f));
    owner.startSequence(after(order, 2, 0.10f));
    owner.startSequence(after(order, 3, 0.31f));
    owner.startSequence(after(order, 4, 0.10f));
    // A single long frame makes all four due together, so only the ordering rule decides. 2 and 4
    // tie at 0.10 s and keep their starting order, then come 1 at 0.30 s and 3 at 0.31 s.
    engine.runFrame(0.5);
    EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
}

TEST_F(SequenceTest, MemberSequenceEndsWhenItsComponentIsDestroyedEvenIfAnotherOwnsIt) {
    struct Race : Component {
        // Points outside the component, so the destructor can report through it and the test can
        // read it once the component is gone.
        bool* alive;
        int steps = 0;
        explicit Race(bool* a) : alive(a) {}
        ~Race() override { *alive = false; }
        Sequence tick() {
            for (;;) {
                ++steps; // touches `this`: must never run after destruction
                co_await nextFrame();
            }
        }
    };
    bool raceAlive = true;
    auto& raceObject = createObject("Race");
    auto& race = raceObject.addComponent<Race>(&raceAlive);
    auto& mount = createObject("Mount").addComponent<Component>();
    mount.startSequence(race.tick()); // owned by the mount, captures the race
    engine.runFrames(2, kFrame);
    // One step at the start and one in each of the two frames.
    EXPECT_EQ(race.steps, 3);
    // The mount, which owns the sequence, stays alive. The sequence has to end because the
    // component it is a member of goes away; `race` must not be read after the next frames.
    destroy(raceObject);
    engine.runFrames(3, kFrame);
    EXPECT_FALSE(raceAlive);
    EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

TEST_F(SequenceTest, SequenceStoppingItsOwnObjectEndsCleanly) {
    auto& go = createObject("Self");
    auto& owner = go.addComponent<Component>();
    int after = 0;
    owner.startSequence([](GameObject& g, int& a) -> Sequence {
        co_await nextFrame();
        // A coroutine may not be destroyed while it is executing, so its frame has to last until
        // the next suspension.
        g.setActive(false); // ends this very sequence
        ++a;                // the current step still finishes
        co_await nextFrame();
        ++a;
    }(go, after));
    engine.runFrames(3, kFrame);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

TEST_F(SequenceTest, InvokeRepeatingAndCancelInvoke) {
    auto& c = createObject("Opponent").addComponent<Component>();
    int calls = 0;
    c.invokeRepeating("speedController", 0.0f, 2.5f, [&] { ++calls; });
    EXPECT_TRUE(c.isInvoking("speedController"));
    engine.runFor(6.0, 0.05);
    EXPECT_EQ(calls, 3); // at 0, 2.5, 5.0
    c.cancelInvoke("speedController");
    EXPECT_FALSE(c.isInvoking("speedController"));
    // Without the cancel, this stretch would bring the calls due at 7.5 and 10.0 s.
    engine.runFor(6.0, 0.05);
    EXPECT_EQ(calls, 3);

    int once = 0;
    c.invoke("later", 1.0f, [&] { ++once; });
    engine.runFor(3.0, 0.05);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(c.isInvoking("later"));
}

TEST_F(SequenceTest, RepeatedCallsKeepToTheirIntervalAtAnyFrameRate) {
    // Frame times at which 2.5 s is not a whole number of frames.
    for (double dt : {0.04, 1.0 / 144.0 * 1.7, 1.0 / 30.0 * 1.1}) {
        SCOPED_TRACE(dt);
        Engine fresh;
        auto& c = createObject("Opponent").addComponent<Component>();
        std::vector<double> at;
        const double start = fresh.clock().time;
        c.invokeRepeating("speedController", 2.5f, 2.5f, [&] { at.push_back(fresh.clock().time); });
        fresh.runFor(60.0, dt);
        // 60 / 2.5 gives 24 due times, but the last falls on the very end of the run and may be
        // missed by rounding.
        ASSERT_GE(at.size(), 23u);
        for (std::size_t k = 0; k < at.size(); ++k) {
            // Each call comes in the first frame at or after its due time.
            const double due = start + 2.5 * static_cast<double>(k + 1);
            EXPECT_GE(at[k], due - 1e-6) << "call " << k;
            // The bound is the same for every k, so the next due time must be counted from the
            // last due time, not from the late call. At dt 0.04 the first call comes at 2.52;
            // counting from each call would put the third at 7.56, past the limit of 7.54.
            EXPECT_LT(at[k], due + dt) << "call " << k;
        }
    }
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
    Log::clear();
    auto& go = createObject("Sleeping");
    auto& c = go.addComponent<Component>();
    go.setActive(false);
    bool ran = false;
    auto h = c.startSequence([](bool& r) -> Sequence {
        r = true;
        co_return;
    }(ran));
    // Not even the first step may run when the start is refused.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.valid());
    EXPECT_TRUE(Log::contains("Sleeping"));
}

TEST_F(SequenceTest, AwaitingANestedSequenceRunsItInlineAndGoesOnWhenItEnds) {
    auto& owner = createObject("Owner").addComponent<Component>();
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>& l, std::string name, float s) -> Sequence {
        l.push_back(name + " begins");
        co_await engine::wait(s);
        l.push_back(name + " ends");
    };
    // Captures `child` by reference, which holds because both closures are locals that outlive the
    // run.
    auto parent = [&](std::vector<std::string>& l) -> Sequence {
        l.push_back("parent");
        co_await child(l, "a", 0.5f);
        l.push_back("between");
        co_await child(l, "b", 0.0f);
        l.push_back("after");
    };
    owner.startSequence(parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "a begins"}))
        << "the child's first step runs at once";
    engine.runFor(1.0, kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "a begins", "a ends", "between", "b begins",
                                             "b ends", "after"}));
    EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

TEST_F(SequenceTest, DeactivatingTheOwnerEndsANestedSequenceWithItsParent) {
    auto& go = createObject("Owner");
    auto& owner = go.addComponent<Component>();
    struct Flag {
        bool* destroyed;
        // Runs when the child's coroutine frame is destroyed. As its wait of 1 s is not over by
        // then, that can only come from the deactivation.
        ~Flag() { *destroyed = true; }
    };
    bool childFrameGone = false, resumed = false;
    auto child = [](bool* gone, bool* r) -> Sequence {
        Flag f{gone};
        co_await engine::wait(1.0f);
        *r = true;
    };
    auto parent = [&]() -> Sequence { co_await child(&childFrameGone, &resumed); };
    owner.startSequence(parent());
    engine.runFrame(kFrame);
    go.setActive(false);
    // No frame has run since setActive, so the whole chain must be torn down within that call.
    EXPECT_TRUE(childFrameGone);
    // Goes past the child's 1 s wait, so a sequence still scheduled would have set `resumed`.
    engine.runFor(2.0, kFrame);
    EXPECT_FALSE(resumed);
}
