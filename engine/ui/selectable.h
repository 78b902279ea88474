#pragma once
// The part every control shares: whether it can be used (interactable), the
// picture that shows its state, and how that picture looks in each state.
//
// A control takes a pointer press only while its object is active in the
// hierarchy, the component is enabled and it is interactable. Hiding or
// disabling it, or making it not interactable, lets go of any press it held.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Image;
class UiSystem;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// How the picture shows the state.
enum class Transition { None, ColourTint, SpriteSwap };

struct ColourBlock {
    Color normal = Color::white();
    Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// Sprites shown instead of the picture's own; an empty name keeps it.
struct SpriteState {
    std::string highlighted;
    std::string pressed;
    std::string disabled;
};

class Selectable : public Component {
  public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);

    // The picture: the one set, else the Image on the same object.
    Image* targetGraphic() const;
    void setTargetGraphic(Image* image);
    // The picture (as buttons call it).
    Image* image() const { return targetGraphic(); }

    Transition transition() const { return transition_; }
    void setTransition(Transition t);
    const ColourBlock& colours() const { return colours_; }
    void setColours(const ColourBlock& c);
    const SpriteState& spriteState() const { return sprites_; }
    void setSpriteState(const SpriteState& s);

    SelectionState state() const;
    bool isPressed() const { return !pressedBy_.empty(); }
    bool isHovered() const { return hovered_; }
    // Chosen by the keyboard or gamepad navigation (see focus_group.h); it
    // looks highlighted.
    bool isSelected() const { return selected_; }
    // Active in the hierarchy, enabled and interactable.
    bool acceptsPointer() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  protected:
    // Called when the first pointer presses it and when the last one lets go
    // (or it is hidden, disabled or made not interactable while pressed).
    virtual void pressed() {}
    virtual void released() {}
    // A press and release over it.
    virtual void clicked() {}

  private:
    friend class UiSystem;
    void pointerDown(int pointerId);
    void pointerUp(int pointerId);
    void setHovered(bool on);
    void setSelected(bool on);
    void letGo();
    void applyLook();

    bool interactable_ = true;
    Ref<Image> target_;
    bool targetSet_ = false;
    Transition transition_ = Transition::ColourTint;
    ColourBlock colours_;
    SpriteState sprites_;
    std::vector<int> pressedBy_;
    bool hovered_ = false;
    bool selected_ = false;
};

} // namespace engine
