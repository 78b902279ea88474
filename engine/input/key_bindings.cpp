/*
 * Translates physical keys into the keys the game or the menus expect, from one table of actions.
 * Bindings change only an action's `bound` field; boundKey and translate read it, so a new binding
 * takes effect at the next lookup. Riding and menu actions share the table but are matched
 * separately, so one physical key may serve one of each. Key capture is a separate one-slot state
 * beside the table.
 */
#include "engine/input/key_bindings.h"

#include <algorithm>

namespace engine {

namespace {

// Holds at most one key: a second press before takeCaptured replaces the first.
struct Capture {
    bool on = false;
    std::optional<KeyCode> key;
};
Capture& captureState() {
    static Capture c;
    return c;
}

std::vector<KeyAction>& table() {
    static std::vector<KeyAction> actions;
    return actions;
}

// None in `bound` means the default, so unchanged actions follow their game key.
KeyCode boundKey(const KeyAction& a) {
    return a.bound == KeyCode::None ? a.gameKey : a.bound;
}

// The key a physical key stands for among actions of one kind.
std::optional<KeyCode> translate(KeyCode physical, bool menu) {
    // With jump moved from Space to J, J yields Space and Space yields nothing. If another action
    // has taken Space, the loop must still reach it, so this flag only counts after the whole
    // table has been searched.
    bool gameKeyMovedAway = false;
    for (const KeyAction& a : table()) {
        if (a.menu != menu) continue;
        if (boundKey(a) == physical) return a.gameKey;
        if (a.gameKey == physical) gameKeyMovedAway = true; // bound elsewhere
    }
    if (gameKeyMovedAway) return std::nullopt;
    // No action of this kind concerns the key, so it passes through as itself.
    return physical;
}

} // namespace

void KeyBindings::define(std::vector<KeyAction> actions) {
    // Bindings in the given list are discarded; stored ones have to be applied afterwards through
    // bind.
    for (KeyAction& a : actions)
        a.bound = KeyCode::None;
    table() = std::move(actions);
}

const std::vector<KeyAction>& KeyBindings::actions() {
    return table();
}

KeyCode KeyBindings::keyFor(std::string_view id) {
    for (const KeyAction& a : table())
        if (a.id == id) return boundKey(a);
    return KeyCode::None;
}

std::optional<std::string> KeyBindings::bind(std::string_view id, KeyCode key) {
    auto it = std::find_if(table().begin(), table().end(),
                           [&](const KeyAction& a) { return a.id == id; });
    if (it == table().end()) {
        std::string message = "there is no action called ";
        message.append(id);
        return message;
    }
    if (key == KeyCode::None) return "no key given";
    // Compares effective keys, so a default still in use blocks the key as much as a changed
    // binding. The action itself is skipped, which lets it be bound again to the key it already
    // has.
    for (const KeyAction& other : table())
        if (&other != &*it && other.menu == it->menu && boundKey(other) == key) {
            std::string message = keyDisplayName(key);
            message.append(" is already ").append(other.title);
            return message;
        }
    // Choosing the default key is stored as None, the same state resetToDefaults leaves.
    it->bound = key == it->gameKey ? KeyCode::None : key;
    return std::nullopt;
}

void KeyBindings::resetToDefaults() {
    for (KeyAction& a : table())
        a.bound = KeyCode::None;
}

std::optional<KeyCode> KeyBindings::gameKey(KeyCode physical) {
    return translate(physical, false);
}

std::optional<KeyCode> KeyBindings::menuKey(KeyCode physical) {
    return translate(physical, true);
}

void KeyBindings::setCapturing(bool on) {
    // Replaces the whole state, which drops any waiting key along with the old switch.
    captureState() = Capture{on, std::nullopt};
}

bool KeyBindings::capturing() {
    return captureState().on;
}

void KeyBindings::capture(KeyCode physical) {
    if (captureState().on) captureState().key = physical;
}

std::optional<KeyCode> KeyBindings::takeCaptured() {
    // Reading empties the slot, so one press is handed out once; with nothing captured the result
    // is nullopt.
    auto k = captureState().key;
    captureState().key.reset();
    return k;
}

std::string keyDisplayName(KeyCode key) {
    const int k = static_cast<int>(key);
    // Taking 32 off an ASCII small letter gives its capital: 97 becomes 65, "A".
    if (key >= KeyCode::A && key <= KeyCode::Z) return std::string(1, static_cast<char>(k - 32));
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return std::string(1, static_cast<char>(k));
    // Counts from F1, so F5 is four codes on and 4 + 1 gives "F5".
    if (key >= KeyCode::F1 && key <= KeyCode::F12)
        return std::string(1, 'F').append(std::to_string(k - static_cast<int>(KeyCode::F1) + 1));
    switch (key) {
    case KeyCode::Backspace:
        return "Backspace";
    case KeyCode::Tab:
        return "Tab";
    case KeyCode::Return:
        return "Return";
    case KeyCode::Pause:
        return "Pause";
    case KeyCode::Escape:
        return "Escape";
    case KeyCode::Space:
        return "Space";
    case KeyCode::Comma:
        return "Comma";
    case KeyCode::Minus:
        return "Minus";
    case KeyCode::Period:
        return "Period";
    case KeyCode::Slash:
        return "Slash";
    case KeyCode::Equals:
        return "Equals";
    case KeyCode::Delete:
        return "Delete";
    case KeyCode::UpArrow:
        return "Up arrow";
    case KeyCode::DownArrow:
        return "Down arrow";
    case KeyCode::RightArrow:
        return "Right arrow";
    case KeyCode::LeftArrow:
        return "Left arrow";
    case KeyCode::Insert:
        return "Insert";
    case KeyCode::Home:
        return "Home";
    case KeyCode::End:
        return "End";
    case KeyCode::PageUp:
        return "Page up";
    case KeyCode::PageDown:
        return "Page down";
    case KeyCode::LeftShift:
        return "Left Shift";
    case KeyCode::RightShift:
        return "Right Shift";
    case KeyCode::LeftControl:
        return "Left Ctrl";
    case KeyCode::RightControl:
        return "Right Ctrl";
    case KeyCode::LeftAlt:
        return "Left Alt";
    case KeyCode::RightAlt:
        return "Right Alt";
    default:
        // Keys without a name here still get distinct text, made from their code.
        return std::string("key ").append(std::to_string(k));
    }
}

} // namespace engine
