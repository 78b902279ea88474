#pragma once
// The virtual input: every key, button, axis, touch and the cursor that game
// code polls, behind one static facade.
//
// Feeding and polling are split by the frame. Whatever is fed (by the desktop
// program from its window events, by the on-screen hold-buttons, by a test's
// ScriptedInput) waits until the start of the next frame, where one sample
// turns it into this frame's state. So "pressed in this frame" holds for
// exactly one frame, and every component of a frame sees the same input.
//
// Screen positions are pixels with the origin at the bottom-left corner and y
// up (see engine/core/screen.h), the space of the user-interface rectangles.
//
// The state belongs to the engine that is current: the first call made while
// an engine is current hooks the sampling into that engine's frames, and the
// state is cleared when that engine goes away. reset() clears it explicitly.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/input/key_code.h"
#include "engine/math/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f}; // since the last frame
    TouchPhase phase = TouchPhase::Canceled;
};

enum class CursorLockMode { None, Locked, Confined };

// Who holds a key or an axis. Several sources may hold the same one: a key is
// held while any source holds it, an axis takes the value of largest
// magnitude. newSource() hands out fresh ones (one per on-screen control).
enum class InputSource : std::uint32_t { Keyboard = 0, Gamepad = 1, Script = 2 };

// Told about each sample, in two steps, by the engine that samples.
class InputStageListener {
  public:
    virtual ~InputStageListener() = default;
    // Mouse buttons, mouse position and touches are this frame's; keys and
    // axes are not yet, so sources changed here still count in this frame.
    virtual void pointersSampled() {}
    // Everything is this frame's.
    virtual void inputSampled() {}
};

class VirtualInput {
  public:
    // ---- polls ---------------------------------------------------------------
    // Axes: "Horizontal", "Vertical", "Jump", "Mouse X", "Mouse Y". An unknown
    // name reads 0, with one log line per name.
    static float getAxis(std::string_view name);    // smoothed
    static float getAxisRaw(std::string_view name); // as the sources hold it
    // An axis read as a button: held while its raw value is not 0.
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);

    // Held: down at some moment of this frame (a press and release between
    // two frames counts as held for one frame). Down and up: the key went
    // down or up since the last frame. A key released this frame is not held.
    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // 0 primary (left), 1 secondary (right), 2 middle, 3 and 4 extra.
    static constexpr int kMouseButtons = 5;
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 mousePosition();
    static Vec2 mouseDelta(); // pixels moved since the last frame
    // False until the program has placed the mouse somewhere.
    static bool mousePresent();

    static int touchCount();
    // A touch of this frame, in the order the fingers went down. An index
    // outside 0..touchCount()-1 gives a touch with fingerId -1.
    static Touch getTouch(int index);

    // Text typed since the last frame, UTF-8; "\b" erases one character and
    // "\n" submits.
    static const std::string& inputString();

    static CursorLockMode cursorLockState();
    static void setCursorLockState(CursorLockMode mode);
    static bool cursorVisible();
    static void setCursorVisible(bool visible);

    // ---- feeding -------------------------------------------------------------
    static void setKey(KeyCode key, bool down, InputSource source = InputSource::Keyboard);
    // Press and release before the next frame: that frame sees the key held,
    // down and up at once. This is how a phone's back button reaches the game.
    static void tapKey(KeyCode key, InputSource source = InputSource::Keyboard);
    // value 0 releases the axis for that source; values are clamped to -1..1.
    static void setAxis(std::string_view axis, float value, InputSource source);
    static void setMouseButton(int button, bool down);
    static void setMousePosition(Vec2 screenPoint);
    // Relative motion without moving the pointer (a locked cursor).
    static void moveMouse(Vec2 delta);
    static void touchBegan(int fingerId, Vec2 position);
    static void touchMoved(int fingerId, Vec2 position);
    static void touchEnded(int fingerId, Vec2 position);
    static void touchCanceled(int fingerId);
    static void typeText(std::string_view utf8);
    // Everything the source holds is let go (a gamepad unplugged).
    static void release(InputSource source);
    // Every source, mouse button and touch is let go (the window lost focus).
    static void releaseAll();
    static InputSource newSource();

    // ---- sampling ------------------------------------------------------------
    // The engine calls this at the start of each frame with the unscaled frame
    // time: menus run at time scale 0 and their input must still move.
    static void sample(float unscaledDeltaTime);
    // Runs once, right after the next sample (used to hold things for exactly
    // one frame).
    static void afterNextSample(std::function<void()> action);
    static void addListener(InputStageListener& listener);
    static void removeListener(InputStageListener& listener);
    // Hooks the sampling into the current engine; every call does this itself.
    static void attach();
    // Back to the state at program start (tests).
    static void reset();

    // ---- configuration -------------------------------------------------------
    struct AxisRates {
        float sensitivity; // per second towards a held value
        float gravity;     // per second back to 0
        bool snap;         // a reversal jumps to 0 first
        bool smoothed;     // false: getAxis reads the raw value
    };
    // The rates of an axis (all zero for an unknown name).
    static AxisRates rates(std::string_view axis);
    // "Mouse X" and "Mouse Y" read the pointer's motion in pixels times this.
    static constexpr float kMouseAxisPerPixel = 0.1f;

    // Used by the engine link; not for game code.
    static void engineGone(const void* link);
};

} // namespace engine
