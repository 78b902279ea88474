/*
 * Tracks which pointers hold a control and paints its state onto a picture. Each setter or pointer
 * event updates its field and then calls applyLook(), which derives the look from state(). Presses
 * are kept as a list of pointer ids, so pressed() and released() mark the first pointer down and
 * the last one up.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace engine {

void Selectable::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    // interactable_ is already false here, so a released() handler sees the control as disabled.
    if (!on) letGo();
    applyLook();
}

Image* Selectable::targetGraphic() const {
    if (targetSet_) return target_.get();
    return getComponent<Image>();
}

void Selectable::setTargetGraphic(Image* image) {
    // The old picture gets its plain look back while targetGraphic() still finds it; once target_
    // changes, applyLook() no longer reaches it.
    if (Image* old = targetGraphic(); old && old != image) {
        old->setTint(Color::white());
        old->setOverrideSprite({});
    }
    target_ = image;
    targetSet_ = image != nullptr;
    applyLook();
}

void Selectable::setTransition(Transition t) {
    transition_ = t;
    applyLook();
}

void Selectable::setColours(const ColourBlock& c) {
    colours_ = c;
    applyLook();
}

void Selectable::setSpriteState(const SpriteState& s) {
    sprites_ = s;
    applyLook();
}

// The order of the tests is the priority: disabled beats pressed, and pressed beats hovered or
// selected.
SelectionState Selectable::state() const {
    if (!interactable_) return SelectionState::Disabled;
    if (isPressed()) return SelectionState::Pressed;
    if (hovered_ || selected_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::acceptsPointer() const {
    return interactable_ && isActiveAndEnabled();
}

void Selectable::onEnable() {
    applyLook();
}

void Selectable::onDisable() {
    // Hiding a control may mean no pointer up arrives, so the hold is ended here. selected_ is
    // left as it is, and a selected control keeps its highlighted look.
    letGo();
    hovered_ = false;
    applyLook();
}

void Selectable::onDestroy() {
    letGo();
}

void Selectable::pointerDown(int pointerId) {
    if (!acceptsPointer()) return;
    // A repeated down from the same pointer must not be stored twice, or one pointer up would
    // leave the control pressed.
    if (std::find(pressedBy_.begin(), pressedBy_.end(), pointerId) != pressedBy_.end()) return;
    pressedBy_.push_back(pointerId);
    // With pointers 0 and 1 down, pressed() runs for the first alone; lifting 0 changes nothing,
    // and lifting 1 calls released().
    if (pressedBy_.size() == 1) {
        applyLook();
        pressed();
    }
}

void Selectable::pointerUp(int pointerId) {
    const auto it = std::find(pressedBy_.begin(), pressedBy_.end(), pointerId);
    if (it == pressedBy_.end()) return;
    pressedBy_.erase(it);
    if (pressedBy_.empty()) {
        applyLook();
        released();
    }
}

void Selectable::setHovered(bool on) {
    if (hovered_ == on) return;
    hovered_ = on;
    applyLook();
}

void Selectable::setSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    applyLook();
}

void Selectable::letGo() {
    if (pressedBy_.empty()) return;
    // Emptied before released() runs, so the handler finds isPressed() false and a nested letGo()
    // does nothing.
    pressedBy_.clear();
    applyLook();
    released();
}

void Selectable::applyLook() {
    Image* g = targetGraphic();
    if (!g) return;
    const SelectionState s = state();
    Color tint = Color::white();
    std::string sprite;
    if (transition_ == Transition::ColourTint) {
        switch (s) {
        case SelectionState::Normal:
            tint = colours_.normal;
            break;
        case SelectionState::Highlighted:
            tint = colours_.highlighted;
            break;
        case SelectionState::Pressed:
            tint = colours_.pressed;
            break;
        case SelectionState::Disabled:
            tint = colours_.disabled;
            break;
        }
    } else if (transition_ == Transition::SpriteSwap) {
        switch (s) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            sprite = sprites_.highlighted;
            break;
        case SelectionState::Pressed:
            sprite = sprites_.pressed;
            break;
        case SelectionState::Disabled:
            sprite = sprites_.disabled;
            break;
        }
    }
    // Both are written whatever the transition, so switching from ColourTint to SpriteSwap resets
    // the tint to white, and None clears both.
    g->setTint(tint);
    g->setOverrideSprite(sprite);
}

} // namespace engine
