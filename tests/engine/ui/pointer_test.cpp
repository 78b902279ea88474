/*
 * Drives buttons and hold-buttons with scripted mouse and touch input and checks who receives each
 * press. A test queues pointer events at points measured from the canvas centre, runs frames so
 * that the UI handles them, and then reads the effect. Ordinary buttons report through listeners
 * that record a level number on a shared target, 1 for A and 2 for B. Hold-buttons report through
 * the virtual axis and key state instead. Where a test needs untouched buttons for each case, it
 * builds a whole new world.
 */
#include <functional>

#include "engine/input/virtual_input.h"
#include "engine/ui/hold_button.h"

#include "ui_fixture.h"

using namespace engine;
using test::Target;
using test::UiTest;

namespace {
// Two overlapping buttons, B drawn over the right half of A, and a target
// whose operations they call.
struct ButtonWorld : test::UiWorld {
    // These references are bound in declaration order, after the base has made the engine and the
    // canvas. A must stay ahead of B, because the later sibling is drawn on top. A covers x -100
    // to 100 and B covers 0 to 200.
    Target& target = createObject("QuestManager").addComponent<Target>();
    Button& a = button("A", {0, 0}, {200, 80});
    Button& b = button("B", {100, 0}, {200, 80});
    ButtonWorld() {
        a.onClick.add(target, &Target::SetLevel, 1);
        b.onClick.add(target, &Target::SetLevel, 2);
    }
    // Clears the record first, so the result holds just the clicks of this tap, in the order they
    // ran. An empty list means that no button was clicked.
    std::vector<int> tapAt(Vec2 p) {
        target.levels.clear();
        input.tap(at(p));
        frame(2);
        return target.levels;
    }
};
struct Buttons : ::testing::Test, ButtonWorld {};
} // namespace

TEST(ButtonDispatch, APressGoesOnlyToTheTopMostActiveInteractableButton) {
    // The points follow from the layout: x -80 lies on A alone, x 50 lies in the overlap, and y
    // 200 is above both buttons, which reach only 40 up.
    struct Case {
        const char* what;
        std::function<void(ButtonWorld&)> setup;
        Vec2 point;
        std::vector<int> clicked;
    };
    const Case cases[] = {
        {"uncovered part of A", [](ButtonWorld&) {}, {-80, 0}, {1}},
        {"overlap: B is drawn later", [](ButtonWorld&) {}, {50, 0}, {2}},
        {"overlap with B hidden",
         [](ButtonWorld& t) { t.b.gameObject().setActive(false); },
         {50, 0},
         {1}},
        {"overlap with B not interactable: B still covers A",
         [](ButtonWorld& t) { t.b.setInteractable(false); },
         {50, 0},
         {}},
        {"A not interactable", [](ButtonWorld& t) { t.a.setInteractable(false); }, {-80, 0}, {}},
        {"A's component disabled", [](ButtonWorld& t) { t.a.setEnabled(false); }, {-80, 0}, {}},
        {"A under a hidden parent",
         [](ButtonWorld& t) {
             // A's own active flag stays on here; only its parent is switched off.
             auto& group = createObject("Group");
             t.a.transform().setParent(&group.transform());
             group.setActive(false);
         },
         {-80, 0},
         {}},
        {"A covered by a panel",
         [](ButtonWorld& t) {
             // The panel is a later sibling of A with no button of its own, yet its image still
             // takes the press.
             t.element("Panel", {0, 0}, {400, 300}).addComponent<Image>();
         },
         {-80, 0},
         {}},
        {"A under a panel that lets presses through",
         [](ButtonWorld& t) {
             t.element("Glass", {0, 0}, {400, 300}).addComponent<Image>().setRaycastTarget(false);
         },
         {-80, 0},
         {1}},
        {"A under a label",
         [](ButtonWorld& t) {
             t.element("Label", {0, 0}, {400, 300}).addComponent<Text>("Go");
         },
         {-80, 0},
         {1}},
        {"A's own label is part of A",
         [](ButtonWorld& t) {
             // Raycasting is turned on so that the caption itself catches the press; being a child
             // of A, it must pass the click on to A rather than block it.
             t.element("Caption", {0, 0}, {100, 40}, &t.a.transform())
                 .addComponent<Text>("Go")
                 .setRaycastTarget(true);
         },
         {-80, 0},
         {1}},
        {"A covered by a later canvas",
         [](ButtonWorld& t) {
             auto& overlay = createObject("Overlay");
             overlay.addComponent<Canvas>().setSortOrder(2);
             t.element("Blocker", {0, 0}, {400, 300}, &overlay.transform()).addComponent<Image>();
         },
         {-80, 0},
         {}},
        {"outside both", [](ButtonWorld&) {}, {0, 200}, {}},
    };
    for (const Case& c : cases) {
        // Setups hide, disable or reparent buttons, and those changes must not leak into the next
        // case.
        ButtonWorld t; // fresh buttons for every case
        c.setup(t);
        t.frame();
        EXPECT_EQ(t.tapAt(c.point), c.clicked) << c.what;
    }
}

TEST_F(Buttons, AClickNeedsPressAndReleaseOverTheSameButton) {
    // The mouse pressed on A and released over B clicks neither.
    input.moveMouseTo(at({-80, 0}));
    input.holdMouseButton(0);
    frame();
    EXPECT_TRUE(a.isPressed());
    // x 150 is past A's right edge at 100, so the release lands on B alone.
    input.moveMouseTo(at({150, 0}));
    input.releaseMouseButton(0);
    frame(2);
    EXPECT_TRUE(target.levels.empty());
    // Pressed, then hidden before the release.
    input.touchDown(0, at({-80, 0}));
    frame();
    a.gameObject().setActive(false);
    input.touchUp(0, at({-80, 0}));
    frame(2);
    EXPECT_TRUE(target.levels.empty());
    // A mouse click between two frames still counts once.
    a.gameObject().setActive(true);
    // Press and release are both queued before a frame runs. The record is not cleared in this
    // test, so a single 1 at the end also shows that the two earlier attempts added nothing.
    input.clickAt(at({-80, 0}));
    frame(3);
    EXPECT_EQ(target.levels, (std::vector<int>{1}));
}

TEST_F(Buttons, ListenersOfADestroyedTargetAreSkippedAndTheRestStillRun) {
    Target& other = createObject("Other").addComponent<Target>();
    // The listener bound to the first target was added in the constructor and so stands ahead of
    // these two. Skipping it must not stop the ones behind it.
    a.onClick.add(other, &Target::StartGame);
    a.onClick.add(other, &Target::ActivateTilt, true);
    destroy(target.gameObject());
    frame(); // the target goes at the end of this frame
    EXPECT_TRUE(a.click());
    EXPECT_EQ(other.starts, 1);
    EXPECT_EQ(other.flags, (std::vector<bool>{true}));
}

TEST_F(Buttons, ProgrammaticClicksKeepTheActiveAndInteractableRules) {
    EXPECT_TRUE(a.click());
    a.setInteractable(false);
    EXPECT_FALSE(a.click());
    a.setInteractable(true);
    a.gameObject().setActive(false);
    EXPECT_FALSE(a.click());
    // Only the first call leaves a mark; the two refused clicks return false and run no listener.
    EXPECT_EQ(target.levels, (std::vector<int>{1}));
}

TEST_F(Buttons, TheButtonsPictureShowsItsState) {
    Image& picture = *a.image();
    EXPECT_EQ(picture.drawnColour(), Color::white());
    input.touchDown(0, at({-80, 0}));
    frame();
    EXPECT_EQ(picture.drawnColour(), a.colours().pressed);
    // A lifted finger leaves no hover behind, so the picture goes back to white. A mouse resting
    // on the same spot highlights it instead.
    input.touchUp(0, at({-80, 0}));
    frame();
    EXPECT_EQ(picture.drawnColour(), Color::white());
    input.moveMouseTo(at({-80, 0}));
    frame();
    EXPECT_EQ(a.state(), SelectionState::Highlighted);
    EXPECT_EQ(picture.drawnColour(), a.colours().highlighted);
    a.setInteractable(false);
    // The disabled colour is expected at once, with no frame in between, whereas the hover flag is
    // read only after the next frame.
    EXPECT_EQ(picture.drawnColour(), a.colours().disabled);
    frame();
    EXPECT_FALSE(a.isHovered()); // a control that cannot be used does not light up

    b.setTransition(Transition::SpriteSwap);
    b.setSpriteState({"", "rect", "lock"});
    b.setInteractable(false);
    EXPECT_EQ(b.image()->drawnSprite(), "lock");
    // The picture's own sprite and the one drawn for the state are kept apart: the new sprite
    // stays hidden while the button is disabled and appears once it can be used again.
    b.image()->setSprite("coin"); // the game sets the picture; the look still wins
    EXPECT_EQ(b.image()->drawnSprite(), "lock");
    b.setInteractable(true);
    EXPECT_EQ(b.image()->drawnSprite(), "coin");
}

// ---- hold-buttons ---------------------------------------------------------------

namespace {
// Each reference member is bound by a lambda that is called on the spot, since the object, its
// rectangle and its image must exist before the hold-button is added. The lambdas can use the
// fixture's helpers because the base is already built.
struct HoldButtons : UiTest {
    HoldButton& left = [this]() -> HoldButton& {
        auto& go = element("Left", {-300, -200}, {120, 120});
        go.addComponent<Image>("arrow_left");
        return go.addComponent<HoldButton>("Horizontal", -1.0f);
    }();
    HoldButton& faster = [this]() -> HoldButton& {
        auto& go = element("Faster", {300, -200}, {120, 120});
        go.addComponent<Image>("arrow_up");
        return go.addComponent<HoldButton>(KeyCode::P);
    }();
};
} // namespace

TEST_F(HoldButtons, HoldTheAxisFromTheFrameOfThePressUntilRelease) {
    input.touchDown(0, at({-300, -200}));
    frame();
    EXPECT_EQ(VirtualInput::getAxisRaw("Horizontal"), -1.0f);
    frame(30);
    // The raw axis jumps to -1 in the frame of the press; the smoothed one is checked after 30
    // more frames, when it must have arrived at exactly -1.
    EXPECT_EQ(VirtualInput::getAxis("Horizontal"), -1.0f);
    input.touchUp(0, at({0, 0})); // sliding off before lifting still lets go
    frame();
    EXPECT_EQ(VirtualInput::getAxisRaw("Horizontal"), 0.0f);
}

TEST_F(HoldButtons, HoldAKeyLikeTheKeyboardDoes) {
    input.touchDown(1, at({300, -200}));
    frame();
    EXPECT_TRUE(VirtualInput::getKeyDown(KeyCode::P));
    frame();
    EXPECT_TRUE(VirtualInput::getKey(KeyCode::P));
    // Key-down lasts for the one frame of the press, while the held state carries on until the
    // release.
    EXPECT_FALSE(VirtualInput::getKeyDown(KeyCode::P));
    input.touchUp(1, at({300, -200}));
    frame();
    EXPECT_TRUE(VirtualInput::getKeyUp(KeyCode::P));
    EXPECT_FALSE(VirtualInput::getKey(KeyCode::P));
}

TEST_F(HoldButtons, LetGoWhenHiddenDisabledOrMadeNotInteractable) {
    // The second way leaves the button's own flag alone and hides the canvas above it.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"hidden", [&] { left.gameObject().setActive(false); }},
        {"panel hidden", [&] { canvasObject.setActive(false); }},
        {"disabled", [&] { left.setEnabled(false); }},
        {"not interactable", [&] { left.setInteractable(false); }},
    };
    for (const auto& [what, hide] : ways) {
        input.touchDown(0, at({-300, -200}));
        frame();
        // Each round must start from a held axis, or the zero checked after hiding would prove
        // nothing.
        ASSERT_EQ(VirtualInput::getAxisRaw("Horizontal"), -1.0f) << what;
        hide();
        frame();
        EXPECT_EQ(VirtualInput::getAxisRaw("Horizontal"), 0.0f) << what;
        EXPECT_FALSE(left.holding()) << what;
        // Shown again under the same finger: it needs a new press.
        left.gameObject().setActive(true);
        canvasObject.setActive(true);
        left.setEnabled(true);
        left.setInteractable(true);
        frame();
        EXPECT_EQ(VirtualInput::getAxisRaw("Horizontal"), 0.0f) << what;
        // Lifting the finger ends the stale touch, so the next round begins with a real press.
        input.touchUp(0, at({-300, -200}));
        frame();
    }
}

TEST_F(HoldButtons, TwoFingersOnOneButtonHoldUntilTheLastLifts) {
    // A second input source holds P alongside the fingers, so the key has two holders at once.
    ScriptedInput keyboard;
    keyboard.holdKey(KeyCode::P);
    input.touchDown(0, at({300, -200}));
    // Both points fall inside the 120-unit button centred at (300, -200).
    input.touchDown(1, at({310, -190}));
    frame();
    input.touchUp(0, at({300, -200}));
    frame();
    EXPECT_TRUE(faster.holding());
    input.touchUp(1, at({310, -190}));
    frame();
    EXPECT_FALSE(faster.holding());
    // The keyboard still holds P on its own.
    EXPECT_TRUE(VirtualInput::getKey(KeyCode::P));
    // No key-up may be reported when the button lets go, because P as a whole never went up.
    EXPECT_FALSE(VirtualInput::getKeyUp(KeyCode::P));
}
