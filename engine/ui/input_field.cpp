/*
 * Edits a line of text and mirrors it into a Text component. Setting, typing and adopting text all
 * go through change(), which cuts to the limit, stores, shows and then notifies. Focus is held
 * both in focused_ and in the UiSystem, and focus() and endEdit() keep the two in step.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"

namespace engine {

void InputField::setText(std::string_view text) {
    change(utf8::clean(text));
}

void InputField::setCharacterLimit(int limit) {
    limit_ = std::max(limit, 0);
    // Runs the current text through the new limit; onValueChanged fires if that shortens it.
    change(text_);
}

std::size_t InputField::characterCount() const {
    return utf8::length(text_);
}

Text* InputField::textComponent() const {
    if (textSet_) return textComponent_.get();
    return getComponent<Text>();
}

void InputField::setTextComponent(Text* text) {
    textComponent_ = text;
    textSet_ = text != nullptr;
    shown_.clear();
    show();
}

void InputField::focus() {
    if (focused_ || !acceptsPointer()) return;
    // The other field finishes first, so its onEndEdit runs before this one takes the focus.
    if (UiSystem* ui = UiSystem::find(); ui && ui->focusedField() && ui->focusedField() != this)
        ui->focusedField()->endEdit();
    adoptShownText();
    focused_ = true;
    UiSystem::current().setFocus(this);
}

void InputField::endEdit() {
    if (!focused_) return;
    // Cleared before the callback, so a handler that calls endEdit() again returns at once.
    focused_ = false;
    if (UiSystem* ui = UiSystem::find(); ui && ui->focusedField() == this) ui->setFocus(nullptr);
    onEndEdit.invoke(text_);
}

void InputField::type(std::string_view typed) {
    std::string next = text_;
    std::string run;
    // Plain bytes gather in run and are cleaned together, because a multi-byte character cleaned
    // byte by byte would look malformed. Flushing before an erase makes it hit the latest
    // character: "ab", backspace, "c" appends "ac".
    auto flush = [&] {
        next += utf8::clean(run);
        run.clear();
    };
    bool submit = false;
    for (char c : typed) {
        if (c == '\b') {
            flush();
            utf8::popBack(next);
        } else if (c == '\n' || c == '\r') {
            flush();
            submit = true;
            // Whatever follows the submit in the same input is dropped.
            break;
        } else {
            run += c;
        }
    }
    flush();
    change(std::move(next));
    if (submit) endEdit();
}

void InputField::onDisable() {
    Selectable::onDisable();
    endEdit();
}

void InputField::clicked() {
    focus();
}

void InputField::change(std::string next) {
    if (limit_ > 0) next = std::string(utf8::prefix(next, static_cast<std::size_t>(limit_)));
    const bool changed = next != text_;
    text_ = std::move(next);
    // Runs even when nothing changed, so a Text that differs from the field is overwritten.
    show();
    if (changed) onValueChanged.invoke(text_);
}

void InputField::show() {
    if (Text* t = textComponent()) {
        t->setText(text_);
        shown_ = text_;
    }
}

void InputField::adoptShownText() {
    // The game may have written the name into the field's Text itself.
    if (Text* t = textComponent(); t && t->text() != shown_) change(utf8::clean(t->text()));
}

} // namespace engine
