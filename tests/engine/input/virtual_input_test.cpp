/*
 * Keys, axes, mouse and touches are fed through ScriptedInput sources and read back through the
 * static VirtualInput queries. What is fed between frames becomes visible when the next frame
 * runs, so a test feeds, advances one or more frames and then reads. Making a source is enough for
 * its input to count, and several can be active at once. The input state belongs to the running
 * engine and starts afresh with each new one.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/scripted_input.h"
#include "engine/input/virtual_input.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

struct InputTest : ::testing::Test {
    Engine engine;
    // Declared after the engine, so it is built after it and destroyed before it.
    ScriptedInput input;
    void frame(int n = 1) { engine.runFrames(n, kFrame); }
};

// The three key queries of one frame taken together, so that a single comparison covers a key's
// whole state.
struct KeyFrame {
    bool held, down, up;
    bool operator==(const KeyFrame&) const = default;
};
KeyFrame keyNow(KeyCode key) {
    return {VirtualInput::getKey(key), VirtualInput::getKeyDown(key), VirtualInput::getKeyUp(key)};
}
// Found by GoogleTest, which then prints the three flags when a comparison fails.
std::ostream& operator<<(std::ostream& o, const KeyFrame& k) {
    return o << "{held " << k.held << ", down " << k.down << ", up " << k.up << "}";
}
} // namespace

// ---- axes ---------------------------------------------------------------------------

struct AxisCase {
    const char* axis;
    int framesToFull; // at 60 frames a second
};

class SmoothedAxis : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(SmoothedAxis, ReachesOneAndReturnsToZeroAtTheWrittenRates) {
    const AxisCase c = GetParam();
    input.holdAxis(c.axis, 1.0f);
    frame(c.framesToFull - 1);
    // An axis that fills in one frame has run no frame yet, as frame(0) does nothing, so there is
    // no halfway value to look at.
    if (c.framesToFull > 1) {
        EXPECT_EQ(VirtualInput::getAxisRaw(c.axis), 1.0f);
        EXPECT_LT(VirtualInput::getAxis(c.axis), 1.0f);
    }
    frame();
    // Compared exactly: the smoothed value must land on its target, not just come near it.
    EXPECT_EQ(VirtualInput::getAxis(c.axis), 1.0f);

    input.releaseAxis(c.axis);
    frame(c.framesToFull - 1);
    if (c.framesToFull > 1) {
        // The raw value drops at once while the smoothed one is still on its way down.
        EXPECT_EQ(VirtualInput::getAxisRaw(c.axis), 0.0f);
        EXPECT_GT(VirtualInput::getAxis(c.axis), 0.0f);
    }
    frame();
    EXPECT_EQ(VirtualInput::getAxis(c.axis), 0.0f);
}

// 20 frames at 60 a second are a third of a second, a rate of 3 units per second.
INSTANTIATE_TEST_SUITE_P(Axes, SmoothedAxis,
                         ::testing::Values(AxisCase{"Horizontal", 20}, AxisCase{"Vertical", 20},
                                           AxisCase{"Jump", 1}));

TEST_F(InputTest, ReversalSnapsThroughZeroAndSmoothingIgnoresTheTimeScale) {
    Time::setTimeScale(0.0f);
    input.holdAxis("Horizontal", 1.0f);
    frame(20);
    ASSERT_EQ(VirtualInput::getAxis("Horizontal"), 1.0f);
    input.holdAxis("Horizontal", -1.0f);
    frame();
    // From 1 the value jumps to 0 and then takes one step of 1/20 towards -1. Without the jump it
    // would still be at 0.95.
    EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), -0.05f, 1e-6f);
    Time::setTimeScale(1.0f);
}

TEST_F(InputTest, KeysMapToAxesAndSourcesCombineByLargestMagnitude) {
    ScriptedInput pad;
    input.holdKey(KeyCode::A);
    pad.holdAxis("Horizontal", 0.5f);
    frame();
    // The key's -1 beats the pad's 0.5 by size, and the sign of the winner is kept.
    EXPECT_EQ(VirtualInput::getAxisRaw("Horizontal"), -1.0f);
    input.releaseKey(KeyCode::A);
    input.holdAxis("Horizontal", -0.3f);
    frame();
    // The stronger source wins outright; adding the two would give 0.2.
    EXPECT_EQ(VirtualInput::getAxisRaw("Horizontal"), 0.5f);
    pad.releaseAll();
    frame();
    EXPECT_EQ(VirtualInput::getAxisRaw("Horizontal"), -0.3f);
    // Both directions at once cancel on the keyboard.
    input.releaseAll();
    input.holdKey(KeyCode::W);
    input.holdKey(KeyCode::DownArrow);
    frame();
    EXPECT_EQ(VirtualInput::getAxisRaw("Vertical"), 0.0f);
}

TEST_F(InputTest, JumpButtonIsPressedInOneFrameEvenForATapBetweenFrames) {
    // Down and up both come before any frame could read the key, yet the press must not be lost.
    input.tapKey(KeyCode::Space);
    frame();
    EXPECT_TRUE(VirtualInput::getButtonDown("Jump"));
    EXPECT_GT(VirtualInput::getAxis("Jump"), 0.0f);
    frame();
    EXPECT_FALSE(VirtualInput::getButtonDown("Jump"));
    // A button reports the release one frame after the press, while getKeyUp reports a tap's
    // release in the same frame as its press.
    EXPECT_TRUE(VirtualInput::getButtonUp("Jump"));
    EXPECT_EQ(VirtualInput::getAxis("Jump"), 0.0f);
}

TEST_F(InputTest, MouseMotionDrivesTheMouseAxesForOneFrame) {
    input.moveMouseTo({100, 100});
    frame();
    EXPECT_EQ(VirtualInput::getAxis("Mouse X"), 0.0f); // the first position is no motion
    input.moveMouseTo({130, 80});
    frame();
    // 30 units of movement read as 3.0 and -20 as -2.0, a factor of 0.1.
    EXPECT_FLOAT_EQ(VirtualInput::getAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(VirtualInput::getAxisRaw("Mouse Y"), -2.0f);
    EXPECT_EQ(VirtualInput::mousePosition(), Vec2(130, 80));
    frame();
    EXPECT_EQ(VirtualInput::getAxis("Mouse X"), 0.0f);
}

// ---- keys -----------------------------------------------------------------------------

TEST_F(InputTest, KeyStatesLastExactlyOneFrame) {
    // `feed` runs once, before the first of the listed frames. Key state carries over from one
    // step to the next, so the order matters: "released" needs the hold of the step before it.
    struct Step {
        const char* what;
        std::function<void()> feed;
        std::vector<KeyFrame> frames;
    };
    const std::vector<Step> steps = {
        {"pressed for one frame",
         [&] { input.pressKey(KeyCode::P); },
         {{true, true, false}, {false, false, true}, {false, false, false}}},
        {"held, then released",
         [&] { input.holdKey(KeyCode::P); },
         {{true, true, false}, {true, false, false}, {true, false, false}}},
        {"released",
         [&] { input.releaseKey(KeyCode::P); },
         {{false, false, true}, {false, false, false}}},
        {"tapped between frames (back button)",
         [&] { input.tapKey(KeyCode::P); },
         {{true, true, true}, {false, false, false}}},
    };
    for (const Step& s : steps) {
        s.feed();
        for (std::size_t i = 0; i < s.frames.size(); ++i) {
            frame();
            EXPECT_EQ(keyNow(KeyCode::P), s.frames[i]) << s.what << ", frame " << i;
        }
    }
}

TEST_F(InputTest, AKeyHeldByTwoSourcesStaysHeldUntilBothLetGo) {
    ScriptedInput screenButton;
    input.holdKey(KeyCode::E);
    frame();
    // The second source presses before the first lets go, both ahead of the same frame. The key
    // must show neither a release nor a second press.
    screenButton.holdKey(KeyCode::E);
    input.releaseKey(KeyCode::E);
    frame();
    EXPECT_EQ(keyNow(KeyCode::E), (KeyFrame{true, false, false}));
    screenButton.releaseKey(KeyCode::E);
    frame();
    EXPECT_EQ(keyNow(KeyCode::E), (KeyFrame{false, false, true}));
}

TEST_F(InputTest, InputFedDuringAFrameIsSeenFromTheNextOne) {
    struct Poller : Component {
        std::vector<bool> seen;
        ScriptedInput* input = nullptr;
        void update() override {
            seen.push_back(VirtualInput::getKeyDown(KeyCode::J));
            // Fed in the middle of frame 1, so getKeyDown is true in frame 2 only. The same query
            // would otherwise give different answers to components updated earlier and later in
            // one frame.
            if (seen.size() == 1) input->pressKey(KeyCode::J);
        }
    };
    auto& p = createObject("Poller").addComponent<Poller>();
    // Has to be set before the first frame, because the first update already uses the pointer.
    p.input = &input;
    frame(3);
    EXPECT_EQ(p.seen, (std::vector<bool>{false, true, false}));
}

// ---- touches --------------------------------------------------------------------------

TEST_F(InputTest, TouchesReportTheirPhasesFrameByFrame) {
    input.tap({10, 20}, 0);
    input.touchDown(3, {200, 200});
    frame();
    ASSERT_EQ(VirtualInput::touchCount(), 2);
    // The tap is already over, but it still gets a frame as Began and another as Ended, so code
    // that polls sees both.
    EXPECT_EQ(VirtualInput::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(VirtualInput::getTouch(0).position, Vec2(10, 20));
    EXPECT_EQ(VirtualInput::getTouch(1).fingerId, 3);

    input.touchMove(3, {210, 190});
    frame();
    ASSERT_EQ(VirtualInput::touchCount(), 2);
    EXPECT_EQ(VirtualInput::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(VirtualInput::getTouch(1).phase, TouchPhase::Moved);
    // From (200, 200) to (210, 190).
    EXPECT_EQ(VirtualInput::getTouch(1).deltaPosition, Vec2(10, -10));

    frame();
    ASSERT_EQ(VirtualInput::touchCount(), 1);
    // Finger 0 left the list after its Ended frame, so finger 3 has moved from index 1 to 0. An
    // index does not identify a finger across frames; fingerId does.
    EXPECT_EQ(VirtualInput::getTouch(0).phase, TouchPhase::Stationary);

    VirtualInput::releaseAll(); // focus lost
    frame();
    ASSERT_EQ(VirtualInput::touchCount(), 1);
    // Canceled, not Ended, so a lost focus can be told from a lifted finger. The touch still stays
    // for this one frame before it goes.
    EXPECT_EQ(VirtualInput::getTouch(0).phase, TouchPhase::Canceled);
    frame();
    EXPECT_EQ(VirtualInput::touchCount(), 0);
}

TEST_F(InputTest, AFingerLiftedAndPutDownBetweenFramesIsTwoTouches) {
    input.touchDown(0, {1, 1});
    frame();
    input.touchUp(0, {1, 1});
    input.touchDown(0, {5, 5});
    frame();
    ASSERT_EQ(VirtualInput::touchCount(), 1);
    // The old touch has to show its end first, so the new one waits a frame. Merging them would
    // look like one finger moving from (1, 1) to (5, 5).
    EXPECT_EQ(VirtualInput::getTouch(0).phase, TouchPhase::Ended);
    frame();
    ASSERT_EQ(VirtualInput::touchCount(), 1);
    EXPECT_EQ(VirtualInput::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(VirtualInput::getTouch(0).position, Vec2(5, 5));
}

// ---- bad input and lifetime ------------------------------------------------------------

TEST_F(InputTest, UnknownNamesReadAsNothingWithOneLogLineEach) {
    Log::clear();
    input.holdAxis("Horizantal", 1.0f);
    // Asks for the same unknown things three times, so the counts below show that repeats are not
    // logged again.
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(VirtualInput::getAxis("Horizantal"), 0.0f);
        EXPECT_FALSE(VirtualInput::getKey(static_cast<KeyCode>(4000)));
        EXPECT_FALSE(VirtualInput::getMouseButton(7));
        EXPECT_EQ(VirtualInput::getTouch(0).fingerId, -1);
    }
    EXPECT_EQ(Log::count("unknown axis \"Horizantal\""), 1u);
    EXPECT_EQ(Log::count("no key with code 4000"), 1u);
    EXPECT_EQ(Log::count("no mouse button 7"), 1u);
    EXPECT_EQ(Log::count("no touch 0"), 1u);
    // The four lines above are the whole log; holdAxis with the unknown name adds no line of its
    // own beyond them.
    EXPECT_EQ(Log::lines().size(), 4u);
}

TEST(InputLifetime, EachEngineStartsWithFreshInput) {
    {
        Engine first;
        // Left pressed on purpose, so that the first engine ends with a key still down.
        VirtualInput::setKey(KeyCode::LeftShift, true);
        VirtualInput::setCursorLockState(CursorLockMode::Locked);
        first.runFrame(kFrame);
        ASSERT_TRUE(VirtualInput::getKey(KeyCode::LeftShift));
    }
    Engine second;
    EXPECT_FALSE(VirtualInput::getKey(KeyCode::LeftShift));
    EXPECT_EQ(VirtualInput::cursorLockState(), CursorLockMode::None);
    second.runFrame(kFrame);
    // Checked again after a frame, since a press left waiting from the first engine would show up
    // only now.
    EXPECT_FALSE(VirtualInput::getKey(KeyCode::LeftShift));
}
