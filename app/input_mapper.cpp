/*
 * Turns SDL events, polled gamepad state and scripted keys into the engine's VirtualInput state
 * and UiSystem navigation commands. Keys go from scancode to KeyCode, then through KeyBindings,
 * which gives one key for the game and one for the menus, and feedKeys delivers both. Discrete
 * events arrive through handle, while pollGamepads reads sticks and triggers as they stand at the
 * moment of the call. Mouse, fingers and right stick share one drag button, so each keeps its own
 * flag and holdDragButton combines them. Input is reported under separate sources, such as
 * keyboard, script, gamepad and their aliases.
 */
#include "app/input_mapper.h"

#include "engine/core/log.h"
#include "engine/input/key_bindings.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace app {

using engine::InputSource;
using engine::KeyCode;
using engine::VirtualInput;

namespace {

struct NamedKey {
    const char* name;
    KeyCode code;
};
// Names match exactly, capitals included, and several may share a code: Enter and Return are one
// key here, as are Up and UpArrow.
constexpr NamedKey kKeys[] = {
    {"Space", KeyCode::Space},
    {"Escape", KeyCode::Escape},
    {"Return", KeyCode::Return},
    {"Enter", KeyCode::Return},
    {"Tab", KeyCode::Tab},
    {"Backspace", KeyCode::Backspace},
    {"Left", KeyCode::LeftArrow},
    {"Right", KeyCode::RightArrow},
    {"Up", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"LeftShift", KeyCode::LeftShift},
    {"RightShift", KeyCode::RightShift},
    {"LeftControl", KeyCode::LeftControl},
    {"RightControl", KeyCode::RightControl},
};

// What else a key holds: the up arrow speeds up like P, the down arrow eases off like E.
std::optional<KeyCode> aliasOf(KeyCode k) {
    if (k == KeyCode::UpArrow) return KeyCode::P;
    if (k == KeyCode::DownArrow) return KeyCode::E;
    return std::nullopt;
}

} // namespace

// Covers the face buttons, shoulders, Back, Start and stick clicks. The d-pad gives nullopt, so
// handle sets no joystick key for it.
std::optional<KeyCode> joystickKey(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return KeyCode::JoystickButton0;
    case SDL_CONTROLLER_BUTTON_B:
        return KeyCode::JoystickButton1;
    case SDL_CONTROLLER_BUTTON_X:
        return KeyCode::JoystickButton2;
    case SDL_CONTROLLER_BUTTON_Y:
        return KeyCode::JoystickButton3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return KeyCode::JoystickButton4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return KeyCode::JoystickButton5;
    case SDL_CONTROLLER_BUTTON_BACK:
        return KeyCode::JoystickButton6;
    case SDL_CONTROLLER_BUTTON_START:
        return KeyCode::JoystickButton7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return KeyCode::JoystickButton8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return KeyCode::JoystickButton9;
    default:
        return std::nullopt;
    }
}

// Looks in the table first, then takes a single letter or digit in either case: "K" becomes 'k'
// and is cast straight to KeyCode. That cast relies on the enum giving letters and digits their
// lower-case ASCII values. An empty or unknown name gives nullopt.
std::optional<KeyCode> keyCodeForName(const std::string& name) {
    for (const NamedKey& k : kKeys)
        if (name == k.name) return k.code;
    if (name.size() == 1) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<KeyCode>(c);
    }
    return std::nullopt;
}

bool isKnownKeyName(const std::string& name) {
    return keyCodeForName(name).has_value();
}

// The shift argument matters to Tab alone, where it turns Next into Previous. Keys without a menu
// meaning give nullopt.
std::optional<engine::UiCommand> navigationFor(KeyCode key, bool shift) {
    using engine::UiCommand;
    switch (key) {
    case KeyCode::UpArrow:
        return UiCommand::Up;
    case KeyCode::DownArrow:
        return UiCommand::Down;
    case KeyCode::LeftArrow:
        return UiCommand::Left;
    case KeyCode::RightArrow:
        return UiCommand::Right;
    case KeyCode::Tab:
        return shift ? UiCommand::Previous : UiCommand::Next;
    case KeyCode::Return:
    case KeyCode::Space:
        return UiCommand::Submit;
    case KeyCode::Escape:
        return UiCommand::Cancel;
    default:
        return std::nullopt;
    }
}

// Scancodes name positions on the keyboard, not the letters printed there, so bindings stay in
// place when the layout changes.
std::optional<KeyCode> keyCodeForScancode(SDL_Scancode s) {
    // Letters, digits 1 to 9 and F1 to F12 run consecutively in SDL, so an offset is enough:
    // SDL_SCANCODE_C is 2 past A and gives KeyCode::A + 2. The KeyCode values must stay
    // consecutive too.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(int(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(int(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(int(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
    // SDL puts 0 after 9 in its digit row, so it falls outside the range above.
    case SDL_SCANCODE_0:
        return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
        return KeyCode::Space;
    case SDL_SCANCODE_ESCAPE:
        return KeyCode::Escape;
    // Android's back button arrives with this code and from here on behaves as Escape.
    case SDL_SCANCODE_AC_BACK:
        return KeyCode::Escape;
    case SDL_SCANCODE_RETURN:
        return KeyCode::Return;
    case SDL_SCANCODE_KP_ENTER:
        return KeyCode::Return;
    case SDL_SCANCODE_TAB:
        return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE:
        return KeyCode::Delete;
    case SDL_SCANCODE_LEFT:
        return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return KeyCode::RightArrow;
    case SDL_SCANCODE_UP:
        return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
        return KeyCode::DownArrow;
    case SDL_SCANCODE_LSHIFT:
        return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
        return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
        return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
        return KeyCode::RightAlt;
    case SDL_SCANCODE_COMMA:
        return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD:
        return KeyCode::Period;
    case SDL_SCANCODE_MINUS:
        return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS:
        return KeyCode::Equals;
    case SDL_SCANCODE_SLASH:
        return KeyCode::Slash;
    case SDL_SCANCODE_HOME:
        return KeyCode::Home;
    case SDL_SCANCODE_END:
        return KeyCode::End;
    case SDL_SCANCODE_PAGEUP:
        return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return KeyCode::PageDown;
    case SDL_SCANCODE_INSERT:
        return KeyCode::Insert;
    case SDL_SCANCODE_PAUSE:
        return KeyCode::Pause;
    default:
        return std::nullopt;
    }
}

// The aliases and the triggers get sources of their own, so the P that an up arrow implies is
// reported apart from the P key itself.
InputMapper::InputMapper()
    : keyboardAlias_(VirtualInput::newSource()), scriptAlias_(VirtualInput::newSource()),
      padTriggers_(VirtualInput::newSource()) {}

// The map owns every open controller; one that is unplugged is closed and erased in handle, so
// none is closed twice.
InputMapper::~InputMapper() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
}

// Takes a device index, which is only a position in SDL's current list, and files the pad under
// its instance ID, which stays the same while it is connected. Joysticks that SDL has no
// controller mapping for are skipped.
void InputMapper::addPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        engine::Log::line("input: cannot open gamepad ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL counts opens of the same device, so closing here drops only the extra reference and the
    // stored pointer stays valid.
    if (pads_.count(id)) {
        SDL_GameControllerClose(pad); // the start-up scan already opened it
        return;
    }
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    engine::Log::line("input: gamepad connected: ", name ? name : "(unnamed)");
}

void InputMapper::openControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        addPad(i);
}

// Delivers one key change to the menus and then to the game; either key may be absent. Menus act
// on the press, except for Escape. An up arrow press, for example, navigates Up, then sets UpArrow
// under source and P under aliasSource; its release clears both keys and navigates nowhere.
void InputMapper::feedKeys(std::optional<KeyCode> game, std::optional<KeyCode> menu, bool down,
                           InputSource source, InputSource aliasSource) {
    // Escape is the back key: the menus look for a tap, so it goes in on release.
    if (menu == KeyCode::Escape) {
        if (!down) engine::UiSystem::navigate(engine::UiCommand::Cancel);
    } else if (menu && down) {
        const bool shift =
            VirtualInput::getKey(KeyCode::LeftShift) || VirtualInput::getKey(KeyCode::RightShift);
        if (auto nav = navigationFor(*menu, shift)) engine::UiSystem::navigate(*nav);
    }
    if (!game) return;
    if (*game == KeyCode::Escape) {
        // Escape is never set as held: the press does nothing and the release produces a single
        // tap.
        if (!down) VirtualInput::tapKey(KeyCode::Escape, source);
        return;
    }
    VirtualInput::setKey(*game, down, source);
    if (auto alias = aliasOf(*game)) VirtualInput::setKey(*alias, down, aliasSource);
}

void InputMapper::feedPhysicalKey(KeyCode key, bool down, InputSource source,
                                  InputSource aliasSource) {
    // The settings screen waits for a key to bind: it takes the press alone.
    if (down && engine::KeyBindings::capturing()) {
        engine::KeyBindings::capture(key);
        return;
    }
    // The same physical key may mean different things to game and menus, so both lookups are made
    // and passed on together.
    feedKeys(engine::KeyBindings::gameKey(key), engine::KeyBindings::menuKey(key), down, source,
             aliasSource);
}

void InputMapper::rumble(float strength, float seconds) {
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 2.0f) * 1000.0f);
    for (auto& [id, pad] : pads_)
        SDL_GameControllerRumble(pad, level, level, ms);
}

// Scripted keys take the same path as physical ones, bindings and key capture included, but under
// their own sources.
void InputMapper::setScriptKey(KeyCode key, bool held) {
    feedPhysicalKey(key, held, InputSource::Script, scriptAlias_);
}

// Reading clears the flag, so a press of Start is reported once, and several presses between two
// reads count as one.
bool InputMapper::takeStartPressed() {
    bool was = startPressed_;
    startPressed_ = false;
    return was;
}

// The drag flags are cleared with the engine's state; otherwise the next holdDragButton would
// press the button again from an old flag. A finger still on the glass is forgotten, and its later
// motion is ignored until it touches again.
void InputMapper::releaseAll() {
    VirtualInput::releaseAll();
    fingers_.clear();
    rightMouse_ = fingerDrag_ = stickDrag_ = false;
}

// Expects the window size in SDL's event units and the drawable size in pixels; the two differ on
// high-density displays.
void InputMapper::handle(const SDL_Event& e, int windowW, int windowH, int drawableW,
                         int drawableH) {
    const float sx = windowW > 0 ? float(drawableW) / float(windowW) : 1.0f;
    const float sy = windowH > 0 ? float(drawableH) / float(windowH) : 1.0f;
    // Scales to pixels and flips y so that it grows upwards. With an 800x600 window and a
    // 1600x1200 drawable, the point (100, 50) becomes (200, 1100).
    auto toScreen = [&](float x, float y) {
        return engine::Vec2(x * sx, float(drawableH) - y * sy);
    };
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Text fields hear erasing and submitting as typed text; erasing repeats.
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE)
            VirtualInput::typeText("\b");
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.scancode == SDL_SCANCODE_RETURN ||
             e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER))
            VirtualInput::typeText("\n");
        // Repeats stop here and never reach feedPhysicalKey, so the game sees one press however
        // long a key is held.
        if (e.key.repeat) {
            // A held arrow or Tab keeps moving the selection.
            if (engine::KeyBindings::capturing()) return;
            std::optional<KeyCode> k = keyCodeForScancode(e.key.keysym.scancode);
            if (k) k = engine::KeyBindings::menuKey(*k);
            // Submit and Cancel keys are left out, so holding Return cannot press one button after
            // another.
            if (k && e.type == SDL_KEYDOWN && *k != KeyCode::Return && *k != KeyCode::Space &&
                *k != KeyCode::Escape)
                if (auto nav = navigationFor(*k, (e.key.keysym.mod & KMOD_SHIFT) != 0))
                    engine::UiSystem::navigate(*nav);
            return;
        }
        // Shift is read from the event itself here, not from the keys VirtualInput holds.
        // Returning early keeps feedKeys from navigating a second time for the same press; the
        // release takes the ordinary path.
        if (e.key.keysym.scancode == SDL_SCANCODE_TAB && e.type == SDL_KEYDOWN &&
            (e.key.keysym.mod & KMOD_SHIFT)) {
            engine::UiSystem::navigate(engine::UiCommand::Previous);
            VirtualInput::setKey(KeyCode::Tab, true, InputSource::Keyboard);
            return;
        }
        if (auto k = keyCodeForScancode(e.key.keysym.scancode))
            feedPhysicalKey(*k, e.type == SDL_KEYDOWN, InputSource::Keyboard, keyboardAlias_);
        return;
    case SDL_TEXTINPUT:
        VirtualInput::typeText(e.text.text);
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return; // the finger events carry it
        VirtualInput::setMousePosition(toScreen(float(e.motion.x), float(e.motion.y)));
        // Relative motion is passed on only while the cursor is locked, with y negated because
        // SDL's runs down.
        if (VirtualInput::cursorLockState() == engine::CursorLockMode::Locked)
            VirtualInput::moveMouse({float(e.motion.xrel) * sx, -float(e.motion.yrel) * sy});
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        // SDL numbers middle 2 and right 3, while the engine has right as 1 and middle as 2.
        // Unlisted buttons become -1 and are dropped after the position update.
        int i = e.button.button == SDL_BUTTON_LEFT     ? 0
                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                : e.button.button == SDL_BUTTON_X1     ? 3
                : e.button.button == SDL_BUTTON_X2     ? 4
                                                       : -1;
        VirtualInput::setMousePosition(toScreen(float(e.button.x), float(e.button.y)));
        // The right button doubles as the drag button, so it only changes its flag and lets
        // holdDragButton decide.
        if (i == 1) {
            rightMouse_ = e.type == SDL_MOUSEBUTTONDOWN;
            holdDragButton();
        } else if (i >= 0) {
            VirtualInput::setMouseButton(i, e.type == SDL_MOUSEBUTTONDOWN);
        }
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions come normalised to the window.
        engine::Vec2 p(e.tfinger.x * float(drawableW), (1.0f - e.tfinger.y) * float(drawableH));
        // SDL's finger IDs are arbitrary, so each finger gets a small number when it lands. Motion
        // or lifting of a finger not in the map is ignored.
        auto it = fingers_.find(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            if (it == fingers_.end())
                it = fingers_.emplace(e.tfinger.fingerId, nextFinger_++).first;
            VirtualInput::touchBegan(it->second, p);
        } else if (it != fingers_.end()) {
            if (e.type == SDL_FINGERMOTION) {
                VirtualInput::touchMoved(it->second, p);
                // The first finger's motion is the mouse's, so a swipe turns things.
                if (it->second == 0)
                    VirtualInput::moveMouse(
                        {e.tfinger.dx * float(drawableW), -e.tfinger.dy * float(drawableH)});
            } else {
                VirtualInput::touchEnded(it->second, p);
                fingers_.erase(it);
            }
        }
        // Numbering restarts only when the last finger lifts. If finger 0 lifts while 1 stays, a
        // new touch becomes 2, and nothing moves the mouse until all are up and the next touch is
        // 0 again.
        if (fingers_.empty()) nextFinger_ = 0;
        fingerDrag_ = !fingers_.empty();
        holdDragButton();
        return;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // The field called which holds a device index in this event but an instance ID in the
        // removal event, which is why removal can look it up in pads_ directly.
        addPad(e.cdevice.which);
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            engine::Log::line("input: gamepad disconnected");
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            // All pads share the same sources, so these are released only with the last one.
            // pollGamepads returns at once when there are no pads and would not clear them.
            if (pads_.empty()) {
                VirtualInput::release(InputSource::Gamepad);
                VirtualInput::release(padTriggers_);
                stickDrag_ = false;
                holdDragButton();
            }
        }
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // Every button is also a joystick key of its own (A 0, B 1, X 2, Y 3,
        // the shoulders 4 and 5, Back 6, Start 7, the sticks 8 and 9), for
        // what only the stable yard reads.
        if (auto k = joystickKey(e.cbutton.button))
            VirtualInput::setKey(*k, down, InputSource::Gamepad);
        // These menu and game meanings come on top of the joystick key set above: Y, for instance,
        // sets both JoystickButton3 and C.
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_START:
            if (down) startPressed_ = true;
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            // While the settings wait for a key, B is their Escape: it keeps
            // the key bound, and the panel stays open.
            if (!down && engine::KeyBindings::capturing()) {
                engine::KeyBindings::capture(KeyCode::Escape);
            } else if (!down) {
                VirtualInput::tapKey(KeyCode::Escape, InputSource::Gamepad);
                engine::UiSystem::navigate(engine::UiCommand::Cancel);
            }
            break;
        case SDL_CONTROLLER_BUTTON_A:
            if (down) engine::UiSystem::navigate(engine::UiCommand::Submit);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            if (down) engine::UiSystem::navigate(engine::UiCommand::Up);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            if (down) engine::UiSystem::navigate(engine::UiCommand::Down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            if (down) engine::UiSystem::navigate(engine::UiCommand::Left);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            if (down) engine::UiSystem::navigate(engine::UiCommand::Right);
            break;
        case SDL_CONTROLLER_BUTTON_Y: // the race's next camera view, as the c key
            VirtualInput::setKey(KeyCode::C, down, InputSource::Gamepad);
            break;
        case SDL_CONTROLLER_BUTTON_X: // the minimap, as the m key
            VirtualInput::setKey(KeyCode::M, down, InputSource::Gamepad);
            break;
        default:
            break;
        }
        return;
    }
    default:
        return;
    }
}

// Merges all pads into one set of values and writes them out in full on every call, zeros
// included, so letting go of a stick also reaches the engine.
void InputMapper::pollGamepads() {
    if (pads_.empty()) return;
    // The strongest push of any connected pad wins; a dead zone hides stick drift.
    float steer = 0.0f, speed = 0.0f, ease = 0.0f, stickX = 0.0f, stickY = 0.0f;
    float lookX = 0.0f, lookY = 0.0f, forward = 0.0f;
    bool jump = false;
    for (auto& [id, pad] : pads_) {
        // Walking on foot: the left stick's y (SDL's runs down) and the d-pad.
        float fy =
            -std::clamp(float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f,
                        -1.0f, 1.0f);
        // The dead zone comes before the d-pad test, so the d-pad overrides the stick with a full
        // push of 1 or -1.
        if (std::fabs(fy) < 0.2f) fy = 0.0f;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) fy = 1.0f;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) fy = -1.0f;
        if (std::fabs(fy) > std::fabs(forward)) forward = fy;
        // Kept apart from the steering value below: the d-pad already navigates through button
        // events, so adding it here would move the selection twice. The dead zone is left out
        // because push has its own thresholds.
        const float sx =
            float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
        const float sy =
            float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f;
        if (std::fabs(sx) > std::fabs(stickX)) stickX = sx;
        if (std::fabs(sy) > std::fabs(stickY)) stickY = sy;
        float x = float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -1.0f;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 1.0f;
        // SDL's axes reach -32768, which divided by 32767 falls just below -1.
        x = std::clamp(x, -1.0f, 1.0f);
        if (std::fabs(x) < 0.2f) x = 0.0f;
        if (std::fabs(x) > std::fabs(steer)) steer = x;
        speed = std::max(speed,
                         float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) /
                             32767.0f);
        ease =
            std::max(ease, float(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) /
                               32767.0f);
        jump = jump || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A);
        pollRightStick(pad, lookX, lookY);
    }
    // A push past 0.6 moves the selection once; it must come back under 0.3
    // before it moves it again. The stick's y grows downwards.
    auto push = [](float v, int& held, engine::UiCommand minus, engine::UiCommand plus) {
        // Between 0.3 and 0.6 the old state holds. Readings of 0.7, 0.5, 0.7 navigate once; 0.7,
        // 0.2, 0.7 navigate twice. A swing straight from 0.7 to -0.7 counts as a new push at once.
        const int now = v > 0.6f ? 1 : v < -0.6f ? -1 : std::fabs(v) < 0.3f ? 0 : held;
        if (now != held && now != 0) engine::UiSystem::navigate(now > 0 ? plus : minus);
        held = now;
    };
    push(stickX, stickX_, engine::UiCommand::Left, engine::UiCommand::Right);
    push(stickY, stickY_, engine::UiCommand::Up, engine::UiCommand::Down);
    VirtualInput::setAxis("Horizontal", steer, InputSource::Gamepad);
    VirtualInput::setAxis("Vertical", forward, InputSource::Gamepad);
    // The right stick swipes: "Mouse X" and "Mouse Y", with the drag button held.
    VirtualInput::setAxis("Mouse X", lookX, InputSource::Gamepad);
    VirtualInput::setAxis("Mouse Y", lookY, InputSource::Gamepad);
    // Exact comparison with zero works because pollRightStick returns exactly 0 inside its dead
    // zone.
    stickDrag_ = lookX != 0.0f || lookY != 0.0f;
    holdDragButton();
    VirtualInput::setAxis("Jump", jump ? 1.0f : 0.0f, InputSource::Gamepad);
    // A trigger counts as pressed past half its travel: 0.5 is still up, 0.51 is down.
    VirtualInput::setKey(KeyCode::P, speed > 0.5f, padTriggers_);
    VirtualInput::setKey(KeyCode::E, ease > 0.5f, padTriggers_);
}

// Raises x and y only where this pad is pushed harder than the values passed in, so the caller
// starts them at 0 and calls once per pad. Each axis is judged alone: a reading of 0.2 becomes 0,
// while 0.3 passes unchanged.
void InputMapper::pollRightStick(SDL_GameController* pad, float& x, float& y) const {
    auto read = [&](SDL_GameControllerAxis axis) {
        const float v =
            std::clamp(float(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f, -1.0f, 1.0f);
        return std::fabs(v) < 0.25f ? 0.0f : v;
    };
    const float sx = read(SDL_CONTROLLER_AXIS_RIGHTX);
    const float sy = -read(SDL_CONTROLLER_AXIS_RIGHTY); // SDL's y runs down, the mouse's up
    if (std::fabs(sx) > std::fabs(x)) x = sx;
    if (std::fabs(sy) > std::fabs(y)) y = sy;
}

// Must be called after any of the three flags changes. The button stays down while at least one is
// set, so lifting a finger does not end a drag that the right mouse button still holds.
void InputMapper::holdDragButton() {
    VirtualInput::setMouseButton(1, rightMouse_ || fingerDrag_ || stickDrag_);
}

} // namespace app
