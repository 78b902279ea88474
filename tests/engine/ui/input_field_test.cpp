/*
 * Exercises a text field from click to finished edit, with simulated taps and typing followed by
 * frames. The fixture puts an image, a label and the field on one object with a limit of 8
 * characters, and typed text is checked both in the field and in its label. Listeners on the menu
 * target record the texts and count the edits that ended.
 */
#include "engine/ui/input_field.h"

#include "ui_fixture.h"

using namespace engine;
using test::Target;
using test::UiTest;

namespace {
struct NameField : UiTest {
    Target& menu = createObject("MainMenu").addComponent<Target>();
    // The lambda adds the label before the field is made. Its return type is spelled out because a
    // deduced one would copy the object.
    GameObject& fieldObject = [this]() -> GameObject& {
        auto& go = element("NameField", {0, 100}, {400, 60});
        go.addComponent<Image>("rounded_panel");
        go.addComponent<Text>();
        return go;
    }();
    InputField& field = fieldObject.addComponent<InputField>(8);
    Text& shown = *fieldObject.getComponent<Text>();
    Button& ok = button("Ok", {0, -100});

    // This only clicks; whether the field took the focus is for the caller to check, as a greyed
    // field does not.
    void focusByClick() {
        input.tap(at({0, 100}));
        frame(2);
    }
};
} // namespace

TEST_F(NameField, TheLimitCountsCharactersNotBytes) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"Zoë Ñandú", "Zoë Ñand"},                  // 8 characters, 11 bytes
        {"騎手の名前です長い", "騎手の名前です長"}, // three bytes each
        {"🐎🐎🐎🐎🐎🐎🐎🐎🐎", "🐎🐎🐎🐎🐎🐎🐎🐎"},                  // four bytes each
        {"Ann\b\bna", "Ana"},                       // backspace erases characters
        {"ë\b", ""},                                // ... whole ones
        {"Bad\xff\xfe\x01 byte", "Bad byte"},       // malformed bytes and controls dropped
    };
    for (const Case& c : cases) {
        field.setText("");
        focusByClick();
        ASSERT_TRUE(field.isFocused()) << c.typed;
        input.type(c.typed);
        frame();
        EXPECT_EQ(field.text(), c.kept) << c.typed;
        EXPECT_EQ(shown.text(), c.kept) << c.typed;
        // Ending the edit lets the next case start a new one with its own click.
        field.endEdit();
    }
    // The limit also holds for text set from code, and lowering it cuts the text already there at
    // once.
    field.setText("ÅÅÅÅÅÅÅÅÅÅ");
    EXPECT_EQ(field.text(), "ÅÅÅÅÅÅÅÅ");
    field.setCharacterLimit(3);
    EXPECT_EQ(field.text(), "ÅÅÅ");
}

TEST_F(NameField, AnEditEndsOnSubmitOrOnAPressElsewhereOrWhenHidden) {
    field.onEndEdit.add(menu, &Target::Rename);
    field.onEndEdit.add(menu, &Target::StartGame);
    field.onValueChanged.add(menu, &Target::Rename);

    focusByClick();
    input.type("Jo\n");
    frame();
    EXPECT_FALSE(field.isFocused());
    // Both letters arrive in one frame and give one change event, not two. The newline ends the
    // edit and is not part of the text.
    EXPECT_EQ(menu.texts, (std::vector<std::string>{"Jo", "Jo"})); // changed, then ended
    EXPECT_EQ(menu.starts, 1);

    focusByClick();
    input.tap(at({0, -100})); // the OK button
    frame(2);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(menu.starts, 2);

    focusByClick();
    fieldObject.setActive(false);
    // No frame is run in between: hiding the object ends the edit and calls the listeners
    // immediately.
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(menu.starts, 3);
    input.type("ignored");
    frame();
    EXPECT_EQ(field.text(), "Jo");
}

TEST_F(NameField, TextWrittenIntoTheFieldsLabelIsTakenUpByTheNextEdit) {
    shown.setText("Stored name that is long");
    focusByClick();
    // Starting the edit copies the label's text and cuts it to 8 characters, counting the space.
    // The backspace then removes the n, which makes room for the exclamation mark.
    EXPECT_EQ(field.text(), "Stored n");
    input.type("\b!");
    frame();
    EXPECT_EQ(shown.text(), "Stored !");
}

TEST_F(NameField, ANotInteractableFieldTakesNoTyping) {
    field.setInteractable(false);
    focusByClick();
    EXPECT_FALSE(field.isFocused());
    input.type("x");
    frame();
    EXPECT_EQ(field.text(), "");
}
