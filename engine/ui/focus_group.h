#pragma once
// Keyboard and gamepad navigation of one screen or panel.
//
// A FocusGroup on a panel lists the controls of that panel in their
// navigation order and says what the back key does there. The group that is
// on top (the last active one in drawing order, see ui_system.h) owns the
// navigation: one of its controls is selected (shown with a ring and the
// control's highlighted look), the arrows move the selection to the nearest
// control in that direction, Tab and Shift+Tab step through the order with
// wrap-round, submit presses the selected control and cancel runs onCancel.
//
// Controls that are hidden, disabled or not interactable are passed over.
// A group that comes back on top after a prompt over it closes selects the
// control it had last; one that was hidden starts again from its first.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Selectable;

// What the keys and the gamepad ask of the navigation.
enum class UiCommand { Up, Down, Left, Right, Next, Previous, Submit, Cancel };

class FocusGroup : public Component {
  public:
    // The controls in navigation order. Empty: every control under this
    // object, in drawing order.
    std::vector<Ref<Selectable>> order;
    // False: the group selects nothing (a screen played with the riding keys
    // that only has a back action).
    bool navigable = true;
    // Selected when the group first comes on top (else the first control);
    // if it cannot be selected yet (a button that opens after a moment), it
    // takes the selection once it can, unless the player has moved it.
    Ref<Selectable> first;
    // The back key: Escape, or B on a gamepad.
    UiEvent<> onCancel;

    // The controls that can be selected now, in navigation order.
    std::vector<Selectable*> controls() const;
    // The selected control, if it can still be selected.
    Selectable* selected() const;

    void onDisable() override;

  private:
    friend class UiSystem;
    Ref<Selectable> selected_;
    bool moved_ = false; // by the player since the group came up
};

} // namespace engine
