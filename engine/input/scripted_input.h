#pragma once
// Input for tests and tools, fed through the same calls the desktop program
// uses. Everything it holds is its own source, let go when it is destroyed.
//
//   ScriptedInput input;
//   input.holdAxis("Horizontal", 1.0f);   // held until released
//   input.pressKey(KeyCode::P);           // down in the next frame, up in the one after
//   input.tap({640, 360});                // touch 0 begins next frame, ends the frame after

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/virtual_input.h"

namespace engine {

class ScriptedInput {
  public:
    ScriptedInput();
    ~ScriptedInput();
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    InputSource source() const { return source_; }

    void holdAxis(std::string_view axis, float value);
    void releaseAxis(std::string_view axis);

    void holdKey(KeyCode key);
    void releaseKey(KeyCode key);
    // Held in exactly the next frame (down there, up in the frame after).
    void pressKey(KeyCode key);
    // Pressed and released before the next frame, which sees it held, down
    // and up at once (a phone's back button).
    void tapKey(KeyCode key);

    void moveMouseTo(Vec2 screenPoint);
    void moveMouseBy(Vec2 delta);
    void holdMouseButton(int button);
    void releaseMouseButton(int button);
    // Moves the pointer there; button 0 goes down in the next frame and up in
    // the frame after.
    void clickAt(Vec2 screenPoint);

    // A finger down in the next frame and up in the frame after.
    void tap(Vec2 screenPoint, int fingerId = 0);
    void touchDown(int fingerId, Vec2 screenPoint);
    void touchMove(int fingerId, Vec2 screenPoint);
    void touchUp(int fingerId, Vec2 screenPoint);

    // UTF-8; "\b" erases a character, "\n" submits.
    void type(std::string_view text);

    // Lets go of everything this script holds.
    void releaseAll();

  private:
    InputSource source_;
    std::vector<int> fingers_;
    std::vector<int> mouseButtons_;
};

} // namespace engine
