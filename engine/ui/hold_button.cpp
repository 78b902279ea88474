/*
 * Turns presses of a control into virtual input under a source of its own. The press and release
 * callbacks both end in apply(), which writes the axis or key that is currently bound; binding one
 * clears the other.
 */
#include "engine/ui/hold_button.h"

#include <algorithm>
#include <cmath>

namespace engine {

HoldButton::HoldButton() : source_(VirtualInput::newSource()) {}

HoldButton::HoldButton(std::string_view axis, float value) : HoldButton() {
    holdAxis(axis, value);
}

HoldButton::HoldButton(KeyCode key) : HoldButton() {
    holdKey(key);
}

HoldButton::~HoldButton() {
    // Normally let go already when it was hidden or destroyed.
    if (holding_) VirtualInput::release(source_);
}

void HoldButton::holdAxis(std::string_view axis, float value) {
    const bool was = holding_;
    // The old binding is let go before it is overwritten, since apply() knows just the current
    // one; afterwards a running hold carries on with the new one.
    if (was) apply(false);
    axis_ = std::string(axis);
    // 1.5 becomes 1, and NaN or infinity becomes 0.
    value_ = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    key_ = KeyCode::None;
    if (was) apply(true);
}

void HoldButton::holdKey(KeyCode key) {
    const bool was = holding_;
    if (was) apply(false);
    key_ = key;
    axis_.clear();
    value_ = 0.0f;
    if (was) apply(true);
}

void HoldButton::pressed() {
    apply(true);
}

void HoldButton::released() {
    apply(false);
}

void HoldButton::apply(bool on) {
    holding_ = on;
    if (!axis_.empty()) VirtualInput::setAxis(axis_, on ? value_ : 0.0f, source_);
    if (key_ != KeyCode::None) VirtualInput::setKey(key_, on, source_);
}

} // namespace engine
