/*
 * Feeds navigation commands to UiSystem, runs frames and checks which control ends up selected.
 * The Menu fixture gives each button its own number, so a press shows up as that number in the
 * target's levels, while the panel's back action counts up its starts. Commands are followed by a
 * frame before the result is read. A submit also needs settle() first, because a group that has
 * just been shown refuses it.
 */
#include "engine/input/virtual_input.h"
#include "engine/ui/focus_group.h"
#include "engine/ui/input_field.h"

#include "ui_fixture.h"

using namespace engine;
using test::Target;

namespace {
// A panel of four buttons in a plus shape around a centre one, and a prompt
// that can open over it.
struct Menu : ::testing::Test, test::UiWorld {
    // Members are initialised in this order: the panel has to exist before the buttons take its
    // transform as their parent. The order in which the buttons are made is also the order that
    // Next and Previous step through.
    Target& target = createObject("Target").addComponent<Target>();
    GameObject& panel = element("Panel", {0, 0}, {800, 600});
    FocusGroup& group = panel.addComponent<FocusGroup>();
    Button& top = button("Top", {0, 150}, {200, 80}, &panel.transform());
    Button& left = button("Left", {-250, 0}, {200, 80}, &panel.transform());
    Button& middle = button("Middle", {0, 0}, {200, 80}, &panel.transform());
    Button& right = button("Right", {250, 0}, {200, 80}, &panel.transform());
    Button& bottom = button("Bottom", {30, -150}, {200, 80}, &panel.transform());

    Menu() {
        // Top gets 1, left 2, middle 3, right 4 and bottom 5, so a 3 in the target's levels means
        // the middle button was pressed.
        int n = 1;
        for (Button* b : {&top, &left, &middle, &right, &bottom})
            b->onClick.add(target, &Target::SetLevel, n++);
        group.onCancel.add(target, &Target::StartGame);
        frame();
    }
    Selectable* selected() { return UiSystem::current().selected(); }
    // Hands over the whole list before running a single frame, so a move and a submit in one call
    // meet the same frame, in list order.
    void send(std::initializer_list<UiCommand> commands) {
        for (UiCommand c : commands)
            UiSystem::navigate(c);
        frame();
    }
    // Lets a newly shown group become ready for a submit.
    void settle() { frame(static_cast<int>(UiSystem::kSubmitDelay * 60) + 2); }
};
} // namespace

TEST_F(Menu, ArrowsMoveToTheNearestControlThatWayAndTabStepsThroughTheOrderWithWrap) {
    // The first control in drawing order starts selected and looks it.
    EXPECT_EQ(selected(), &top);
    EXPECT_TRUE(top.isSelected());
    EXPECT_EQ(top.state(), SelectionState::Highlighted);
    struct Step {
        UiCommand command;
        Selectable* after;
    };
    // The second Left finds nothing further that way and stays put: arrows do not wrap. Next from
    // bottom, the last in the order, wraps to top, and Previous wraps back. Down from right
    // reaches bottom because it is the one control lower than the middle row.
    const Step steps[] = {
        {UiCommand::Down, &middle},  {UiCommand::Left, &left},       {UiCommand::Left, &left},
        {UiCommand::Right, &middle}, {UiCommand::Right, &right},     {UiCommand::Down, &bottom},
        {UiCommand::Next, &top},     {UiCommand::Previous, &bottom}, {UiCommand::Previous, &right},
        {UiCommand::Up, &top},
    };
    for (const Step& s : steps) {
        send({s.command});
        EXPECT_EQ(selected(), s.after) << "after command " << static_cast<int>(s.command);
    }
    EXPECT_TRUE(top.isSelected());
    EXPECT_FALSE(right.isSelected());
}

// A row of small buttons under a wide tab: sideways the next button of the
// row wins over the nearer tab above it; up from the row still finds the tab.
TEST(MenuRow, ASidewaysMoveKeepsToTheRowBeforeAControlOffIt) {
    test::UiWorld world;
    GameObject& panel = world.element("Row", {0, 0}, {800, 600});
    panel.addComponent<FocusGroup>();
    // Measured from centre to centre, Tab is about 206 units from Less and More is 400, so plain
    // distance would pick Tab. Less and More share the same height, while Tab's lower edge at 30
    // clears their upper edge at 20, which puts it outside the row.
    Button& less = world.button("Less", {-200, 0}, {50, 40}, &panel.transform());
    Button& tab = world.button("Tab", {0, 50}, {200, 40}, &panel.transform());
    Button& more = world.button("More", {200, 0}, {50, 40}, &panel.transform());
    world.frame();
    struct Step {
        UiCommand command;
        Selectable* after;
    };
    // Down from Tab is a tie, with both small buttons 200 to the side and 50 below. The expected
    // answer is Less, the one made first.
    const Step steps[] = {
        {UiCommand::Right, &more}, {UiCommand::Left, &less},  {UiCommand::Up, &tab},
        {UiCommand::Down, &less},  {UiCommand::Right, &more},
    };
    for (const Step& s : steps) {
        UiSystem::navigate(s.command);
        world.frame();
        EXPECT_EQ(UiSystem::current().selected(), s.after)
            << "after command " << static_cast<int>(s.command);
    }
}

TEST_F(Menu, HiddenAndGreyedControlsArePassedOverAndAnExplicitOrderIsKept) {
    middle.setInteractable(false);
    right.gameObject().setActive(false);
    // Left is also lower than top and still usable, but it lies 250 to the side. Bottom is only 30
    // off and overlaps top's column, so it wins although it is further down.
    send({UiCommand::Down});
    EXPECT_EQ(selected(), &bottom);
    // From bottom, Next skips the greyed middle to reach left, then wraps to bottom. Top is usable
    // but not listed, so it takes no part, even when bottom is hidden below.
    group.order = {Ref<Selectable>(bottom), Ref<Selectable>(middle), Ref<Selectable>(left)};
    send({UiCommand::Next});
    EXPECT_EQ(selected(), &left);
    send({UiCommand::Next});
    EXPECT_EQ(selected(), &bottom);
    // A selected control that goes away hands the selection on.
    bottom.gameObject().setActive(false);
    frame();
    EXPECT_EQ(selected(), &left);
}

TEST_F(Menu, SubmitPressesTheSelectedControlOnceTheGroupHasSettledAndCancelRunsTheBackAction) {
    send({UiCommand::Down, UiCommand::Submit});
    EXPECT_TRUE(target.levels.empty()) << "a group just shown takes no submit";
    // The earlier Down did take effect, although the submit beside it was refused: the next submit
    // presses middle and records 3.
    settle();
    send({UiCommand::Submit});
    EXPECT_EQ(target.levels, std::vector<int>{3});
    send({UiCommand::Cancel});
    EXPECT_EQ(target.starts, 1);
    // Not interactable: a submit does nothing.
    middle.setInteractable(false);
    // With the greyed button as the sole entry, there is no other control the selection could move
    // to and press instead.
    group.order = {Ref<Selectable>(middle)};
    send({UiCommand::Submit});
    EXPECT_EQ(target.levels, std::vector<int>{3});
}

TEST_F(Menu, ThePromptOnTopTakesTheKeysAndTheMenuGetsItsSelectionBackWhenItCloses) {
    settle();
    send({UiCommand::Down, UiCommand::Right});
    ASSERT_EQ(selected(), &right);
    GameObject& prompt = element("Prompt", {0, 0}, {400, 300});
    FocusGroup& promptGroup = prompt.addComponent<FocusGroup>();
    Button& yes = button("Yes", {-100, -50}, {150, 70}, &prompt.transform());
    Button& no = button("No", {100, -50}, {150, 70}, &prompt.transform());
    yes.onClick.add(target, &Target::SetLevel, 10);
    // Without this the prompt would start on Yes, its first button. Starting on No also gives the
    // Left command below somewhere to go.
    promptGroup.first = Ref<Selectable>(no);
    no.onClick.add(prompt, [&prompt] { prompt.setActive(false); });
    promptGroup.onCancel.add(prompt, [&prompt] { prompt.setActive(false); });
    frame();
    EXPECT_EQ(UiSystem::current().activeGroup(), &promptGroup);
    EXPECT_EQ(selected(), &no);
    EXPECT_FALSE(right.isSelected());
    // The submit delay applies to each group as it is shown, so the menu having settled earlier
    // does not help the prompt.
    settle();
    send({UiCommand::Left, UiCommand::Submit});
    EXPECT_EQ(target.levels, std::vector<int>{10});
    // Pressing Yes recorded its 10 but left the prompt open, so this cancel still goes to the
    // prompt and not to the menu beneath.
    send({UiCommand::Cancel});
    EXPECT_EQ(target.starts, 0) << "the back key closed only the prompt";
    EXPECT_FALSE(prompt.activeSelf());
    EXPECT_EQ(selected(), &right);
    // Hidden and shown again, a panel starts from its first choice.
    panel.setActive(false);
    frame();
    panel.setActive(true);
    frame();
    EXPECT_EQ(selected(), &top);
}

TEST_F(Menu, AGroupThatIsNotNavigableSelectsNothingButHasItsBackAction) {
    group.navigable = false;
    // The fixture's own frame had already selected top, so this checks that an existing selection
    // is dropped too.
    frame();
    EXPECT_EQ(selected(), nullptr);
    EXPECT_FALSE(top.isSelected());
    settle();
    send({UiCommand::Submit, UiCommand::Down, UiCommand::Cancel});
    EXPECT_TRUE(target.levels.empty());
    EXPECT_EQ(target.starts, 1);
}

TEST_F(Menu, ATextFieldTakesSpaceAndReturnAsTextWhileTypingAndEscapeOnlyEndsTheTyping) {
    GameObject& fieldObject = element("Field", {0, -250}, {300, 60}, &panel.transform());
    fieldObject.addComponent<Image>("rounded_panel");
    InputField& field = fieldObject.addComponent<InputField>(20);
    // Top was selected but is not in the new order, so the selection passes to the field, the
    // first entry.
    group.order = {Ref<Selectable>(field), Ref<Selectable>(middle)};
    frame();
    settle();
    ASSERT_EQ(selected(), &field);
    // The key that starts the typing is not typed.
    VirtualInput::typeText(" ");
    // The space stands for the character that the same key press delivers along with the submit;
    // the text must stay empty.
    send({UiCommand::Submit});
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(field.text(), "");
    VirtualInput::typeText("Al ");
    // During typing, neither command has its usual effect: the submit does not end the edit and
    // Left does not move the selection. The trailing space is kept as text.
    send({UiCommand::Submit, UiCommand::Left});
    EXPECT_EQ(field.text(), "Al ");
    EXPECT_TRUE(field.isFocused());
    send({UiCommand::Cancel});
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(target.starts, 0);
    // Tab leaves the field for the next control.
    send({UiCommand::Submit});
    ASSERT_TRUE(field.isFocused());
    send({UiCommand::Next});
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(selected(), &middle);
}

TEST_F(Menu, TheMouseOverAControlSelectsIt) {
    // Pointing is enough, no press is needed; the position is the centre of the right button.
    VirtualInput::setMousePosition(at({250, 0}));
    frame();
    EXPECT_EQ(selected(), &right);
}

TEST_F(Menu, AFirstChoiceThatOpensAfterAMomentTakesTheSelectionUnlessThePlayerMovedIt) {
    panel.setActive(false);
    frame();
    group.first = Ref<Selectable>(bottom);
    // While the first choice is greyed the group falls back to top, then moves to bottom by itself
    // once that can be used.
    bottom.setInteractable(false);
    panel.setActive(true);
    frame();
    EXPECT_EQ(selected(), &top);
    bottom.setInteractable(true);
    frame();
    EXPECT_EQ(selected(), &bottom);
    // Shown again, the player moves before the first choice opens: it stays.
    panel.setActive(false);
    frame();
    bottom.setInteractable(false);
    panel.setActive(true);
    // Showing the panel again starts it afresh at top, so Down lands on middle. That move by the
    // player cancels the pending jump to bottom.
    send({UiCommand::Down});
    ASSERT_EQ(selected(), &middle);
    bottom.setInteractable(true);
    frame();
    EXPECT_EQ(selected(), &middle);
}
