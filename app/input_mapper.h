#pragma once
// Keyboard, mouse, touch and gamepad, as SDL reports them, fed into the
// engine's virtual input. Script steps hold keys through the same mapping as
// the keyboard, so "key Up" speeds the mount up just as the arrow does.
//
// The same keys move through the screens (engine/ui/focus_group.h): the
// arrows, Tab and Shift+Tab move the selection (held arrows repeat), Return
// and Space press, Escape goes back (on release, as the back key); on a
// gamepad the d-pad and the left stick move, A presses, B and Back go back.

#include "engine/input/virtual_input.h"
#include "engine/ui/focus_group.h"

#include <SDL.h>

#include <map>
#include <optional>
#include <string>

namespace app {

// A script's key name ("Space", "Left", "P", "LeftShift", ...).
std::optional<engine::KeyCode> keyCodeForName(const std::string& name);
bool isKnownKeyName(const std::string& name);
// What a key press asks of the screen's navigation, if anything.
std::optional<engine::UiCommand> navigationFor(engine::KeyCode key, bool shift);
std::optional<engine::KeyCode> keyCodeForScancode(SDL_Scancode code);
// A gamepad button's joystick key (SDL_GameControllerButton), if it has one.
std::optional<engine::KeyCode> joystickKey(int button);

class InputMapper {
  public:
    InputMapper();
    ~InputMapper();
    void openControllers(); // the ones plugged in at start
    // Mouse and touch positions arrive in window units, y down; the engine
    // wants drawable pixels from the bottom-left corner.
    void handle(const SDL_Event& e, int windowW, int windowH, int drawableW, int drawableH);
    // Once a frame, before the engine samples: the gamepad's sticks and triggers.
    void pollGamepads();
    void setScriptKey(engine::KeyCode key, bool held);
    // Start on a gamepad since the last call.
    bool takeStartPressed();
    // Everything let go: the window lost focus.
    void releaseAll();
    bool hasGamepad() const { return !pads_.empty(); }
    // Every gamepad rumbles at `strength` (0..1) for `seconds`.
    void rumble(float strength, float seconds);

  private:
    // A key as the game hears it and as the menus take it (either may be none).
    void feedKeys(std::optional<engine::KeyCode> game, std::optional<engine::KeyCode> menu,
                  bool down, engine::InputSource source, engine::InputSource aliasSource);
    // A key pressed on the keyboard (or by a script), through the player's key bindings.
    void feedPhysicalKey(engine::KeyCode key, bool down, engine::InputSource source,
                         engine::InputSource aliasSource);
    void addPad(int deviceIndex);
    // Mouse button 1 turns things with a drag: held by the right mouse
    // button, by a finger on the screen or by the gamepad's right stick.
    void holdDragButton();
    void pollRightStick(SDL_GameController* pad, float& x, float& y) const;

    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 0;
    bool startPressed_ = false;
    // The left stick moves the selection once per push past the threshold.
    int stickX_ = 0, stickY_ = 0;
    bool rightMouse_ = false, fingerDrag_ = false, stickDrag_ = false;
    // The arrows double as the speed keys; they hold P and E as sources of
    // their own so that letting go of one never lets go of the other.
    engine::InputSource keyboardAlias_, scriptAlias_, padTriggers_;
};

} // namespace app
