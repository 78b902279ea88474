#pragma once
// Which physical key does what, when the player has changed it.
//
// The game reads fixed keys (P speeds up, Space jumps, ...): those are each
// action's game key. The player may bind an action to another physical key;
// the keyboard mapping then passes the game key on when that key is pressed,
// and no longer passes a game key whose action was bound elsewhere. Menu
// actions work the same way, but give the key the menus navigate by. With no
// actions defined, or none changed, every key means itself.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"

namespace engine {

struct KeyAction {
    std::string id;    // stable, for the preference store ("jump")
    std::string title; // for the settings screen ("Jump")
    KeyCode gameKey;   // what the game reads, and the default binding
    bool menu = false; // a menu action: binding it changes navigation, not the game's keys
    KeyCode bound = KeyCode::None; // None: the game key
};

class KeyBindings {
  public:
    // Replaces the actions (all at their defaults).
    static void define(std::vector<KeyAction> actions);
    static const std::vector<KeyAction>& actions();
    static KeyCode keyFor(std::string_view id); // None for an unknown action

    // Binds an action to a physical key. Refused, with a message naming the
    // action that has it, when another action of the same kind (riding or
    // menu) already uses that key; refused too for an unknown action or no key.
    static std::optional<std::string> bind(std::string_view id, KeyCode key);
    static void resetToDefaults();

    // What the game hears for a physical key (nullopt: nothing).
    static std::optional<KeyCode> gameKey(KeyCode physical);
    // Which key a physical key acts as for the menus (nullopt: nothing).
    static std::optional<KeyCode> menuKey(KeyCode physical);

    // While capturing, the keyboard mapping hands each key press here instead
    // of to the game and the menus: the settings screen waits for the key to
    // bind. Switching capture on or off forgets a key not yet taken.
    static void setCapturing(bool on);
    static bool capturing();
    static void capture(KeyCode physical);
    static std::optional<KeyCode> takeCaptured();
};

// "Space", "P", "Left arrow", "F5": how a key is written on the screen.
std::string keyDisplayName(KeyCode key);

} // namespace engine
