/*
 * Runs the settings screen on a working copy of the settings that Open() loads afresh. Change()
 * lets a row's callback edit the copy, then saves, applies and redraws at once, so there is no
 * separate confirm step. Rebinding spans frames: StartBinding() turns key capture on, update()
 * polls for the key, and stopBinding() ends the capture on each way out. binding_ holds the row
 * waiting for a key, or -1.
 */
#include "game/frontend/settings_menu.h"

#include <algorithm>

#include "engine/input/key_bindings.h"

using namespace engine;

void SettingsMenu::Open() {
    settings_ = settings::load();
    gameObject().setActive(true);
    say("");
    ShowPage(page_);
}

void SettingsMenu::Close() {
    stopBinding();
    gameObject().setActive(false);
    if (onClose) onClose();
}

void SettingsMenu::ShowPage(int page) {
    stopBinding();
    if (Pages.empty()) return;
    // Clamped to the pages that exist: with three pages, asking for page 5 opens page 2, the last.
    page_ = std::clamp(page, 0, static_cast<int>(Pages.size()) - 1);
    for (std::size_t i = 0; i < Pages.size(); ++i)
        if (GameObject* p = Pages[i].get()) p->setActive(static_cast<int>(i) == page_);
    // The open page's tab lit gold, the others dimmed.
    for (std::size_t i = 0; i < Tabs.size(); ++i)
        if (Image* t = Tabs[i].get())
            t->setColour(static_cast<int>(i) == page_ ? Color{1.0f, 0.8f, 0.2f, 1.0f}
                                                      : Color{0.55f, 0.42f, 0.3f, 1.0f});
    refresh();
}

void SettingsMenu::Change(int row, int step) {
    if (row < 0 || row >= static_cast<int>(rows.size()) ||
        !rows[static_cast<std::size_t>(row)].change)
        return;
    stopBinding();
    rows[static_cast<std::size_t>(row)].change(settings_, step);
    settings::save(settings_);
    settings::apply(settings_);
    say("");
    refresh();
}

void SettingsMenu::StartBinding(int keyRow) {
    if (keyRow < 0 || keyRow >= static_cast<int>(keyRows.size())) return;
    binding_ = keyRow;
    KeyBindings::setCapturing(true);
    for (const KeyAction& a : KeyBindings::actions())
        if (a.id == keyRows[static_cast<std::size_t>(keyRow)].action)
            say("Press a key for " + a.title + " (Escape keeps " +
                keyDisplayName(KeyBindings::keyFor(a.id)) + ")");
    refresh();
}

void SettingsMenu::ResetKeys() {
    stopBinding();
    KeyBindings::resetToDefaults();
    // With the defaults back in place, save() deletes the stored key entries, so the reset
    // outlasts a restart.
    settings::save(settings_);
    say("Keys are back to their defaults");
    refresh();
}

void SettingsMenu::update() {
    if (binding_ < 0) return;
    const auto key = KeyBindings::takeCaptured();
    if (!key) return;
    // Read before stopBinding(), which sets binding_ to -1 and would leave no valid row to index.
    const std::string action = keyRows[static_cast<std::size_t>(binding_)].action;
    stopBinding();
    // Escape cancels here and is never bound, so the action keeps the key it had.
    if (*key == KeyCode::Escape) {
        say("");
    } else if (auto refused = KeyBindings::bind(action, *key)) {
        say(*refused + ": choose another key");
    } else {
        settings::save(settings_);
        say("");
    }
    refresh();
}

void SettingsMenu::onDisable() {
    stopBinding();
}

void SettingsMenu::stopBinding() {
    // Capture is also switched off when no row is waiting, so it cannot outlive the screen and
    // hold back key presses.
    if (binding_ >= 0 || KeyBindings::capturing()) KeyBindings::setCapturing(false);
    binding_ = -1;
}

void SettingsMenu::refresh() {
    for (const Row& r : rows)
        if (Text* t = r.value.get()) t->setText(r.describe ? r.describe(settings_) : "");
    for (std::size_t i = 0; i < keyRows.size(); ++i)
        if (Text* t = keyRows[i].value.get())
            t->setText(static_cast<int>(i) == binding_
                           ? std::string("...")
                           : keyDisplayName(KeyBindings::keyFor(keyRows[i].action)));
}

void SettingsMenu::say(const std::string& text) {
    if (Text* t = Message.get()) t->setText(text);
}
