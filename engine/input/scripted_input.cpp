/*
 * Turns script calls into VirtualInput calls. Keys and axes carry this object's own source number,
 * so one release by source lets go of them all. Mouse buttons and touches carry no source, so the
 * held ones are listed here and released one by one. Presses that must last one frame queue their
 * release with afterNextSample.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

namespace engine {

namespace {
void forget(std::vector<int>& list, int value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}
// Keeps each value once, so holding a button twice still needs one release.
void remember(std::vector<int>& list, int value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}
} // namespace

ScriptedInput::ScriptedInput() : source_(VirtualInput::newSource()) {}

ScriptedInput::~ScriptedInput() {
    releaseAll();
}

void ScriptedInput::holdAxis(std::string_view axis, float value) {
    VirtualInput::setAxis(axis, value, source_);
}

void ScriptedInput::releaseAxis(std::string_view axis) {
    VirtualInput::setAxis(axis, 0.0f, source_);
}

void ScriptedInput::holdKey(KeyCode key) {
    VirtualInput::setKey(key, true, source_);
}

void ScriptedInput::releaseKey(KeyCode key) {
    VirtualInput::setKey(key, false, source_);
}

void ScriptedInput::pressKey(KeyCode key) {
    // The queued release captures a copy of the source and not `this`, so it can still run after
    // the script object is gone.
    const InputSource source = source_;
    VirtualInput::setKey(key, true, source);
    VirtualInput::afterNextSample([key, source] { VirtualInput::setKey(key, false, source); });
}

void ScriptedInput::tapKey(KeyCode key) {
    VirtualInput::tapKey(key, source_);
}

void ScriptedInput::moveMouseTo(Vec2 screenPoint) {
    VirtualInput::setMousePosition(screenPoint);
}

void ScriptedInput::moveMouseBy(Vec2 delta) {
    VirtualInput::setMousePosition(VirtualInput::mousePosition() + delta);
}

void ScriptedInput::holdMouseButton(int button) {
    VirtualInput::setMouseButton(button, true);
    remember(mouseButtons_, button);
}

void ScriptedInput::releaseMouseButton(int button) {
    VirtualInput::setMouseButton(button, false);
    forget(mouseButtons_, button);
}

void ScriptedInput::clickAt(Vec2 screenPoint) {
    VirtualInput::setMousePosition(screenPoint);
    VirtualInput::setMouseButton(0, true);
    // Queued, because the next sample must see the button down before it goes up.
    VirtualInput::afterNextSample([] { VirtualInput::setMouseButton(0, false); });
}

void ScriptedInput::tap(Vec2 screenPoint, int fingerId) {
    VirtualInput::touchBegan(fingerId, screenPoint);
    VirtualInput::afterNextSample(
        [fingerId, screenPoint] { VirtualInput::touchEnded(fingerId, screenPoint); });
}

void ScriptedInput::touchDown(int fingerId, Vec2 screenPoint) {
    VirtualInput::touchBegan(fingerId, screenPoint);
    remember(fingers_, fingerId);
}

void ScriptedInput::touchMove(int fingerId, Vec2 screenPoint) {
    VirtualInput::touchMoved(fingerId, screenPoint);
}

void ScriptedInput::touchUp(int fingerId, Vec2 screenPoint) {
    VirtualInput::touchEnded(fingerId, screenPoint);
    // Forgotten once lifted, so releaseAll does not cancel a finger that is already up.
    forget(fingers_, fingerId);
}

void ScriptedInput::type(std::string_view text) {
    VirtualInput::typeText(text);
}

// Can be called repeatedly: the lists are emptied at the end, and the destructor calls it once
// more.
void ScriptedInput::releaseAll() {
    VirtualInput::release(source_);
    for (int b : mouseButtons_)
        VirtualInput::setMouseButton(b, false);
    // Held fingers are cancelled, not ended, so the interface can tell an abandoned touch from a
    // finished one.
    for (int f : fingers_)
        VirtualInput::touchCanceled(f);
    mouseButtons_.clear();
    fingers_.clear();
}

} // namespace engine
