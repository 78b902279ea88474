#pragma once
// A text entry field (the jockey's name). A click gives it the keyboard; the
// text typed then (VirtualInput::inputString) goes into it until the player
// submits ("\n"), or presses somewhere else, or it is hidden: each of these
// ends the edit with onEndEdit. Its Text shows the text; a text written into
// that Text by the game is taken up when the next edit starts.
//
// The character limit counts characters (UTF-8 code points), never bytes, so
// a name in any script is cut at the same length and never mid-character.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Text;

class InputField : public Selectable {
  public:
    InputField() = default;
    explicit InputField(int characterLimit) : limit_(characterLimit > 0 ? characterLimit : 0) {}

    const std::string& text() const { return text_; }
    // Cut to the limit; control characters and malformed bytes are dropped.
    void setText(std::string_view text);
    // 0 (the default) means no limit; a negative limit counts as 0.
    int characterLimit() const { return limit_; }
    void setCharacterLimit(int limit);
    std::size_t characterCount() const;

    // Where the text shows (the Text on the same object unless set).
    Text* textComponent() const;
    void setTextComponent(Text* text);

    bool isFocused() const { return focused_; }
    // Takes the keyboard (if it accepts the pointer); ends any other edit.
    void focus();
    // Ends the edit, if one runs, with onEndEdit.
    void endEdit();
    // Applies typed text as the keyboard would: "\b" erases one character,
    // "\n" or "\r" submits.
    void type(std::string_view typed);

    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    void onDisable() override;

  protected:
    void clicked() override;

  private:
    friend class UiSystem;
    void change(std::string next);
    void show();
    void adoptShownText();

    std::string text_;
    std::string shown_; // what we last wrote into the Text
    int limit_ = 0;
    Ref<Text> textComponent_;
    bool textSet_ = false;
    bool focused_ = false;
};

} // namespace engine
