#pragma once
// Something the interface draws: an image or a text, with a colour and a
// switch that decides whether it catches pointer presses (and so covers what
// is under it).

#include "engine/core/component.h"
#include "engine/ui/ui_types.h"

namespace engine {

class UiRect;

class Graphic : public Component {
  public:
    enum class Kind { Image, Text };
    virtual Kind kind() const = 0;

    const Color& colour() const { return colour_; }
    void setColour(const Color& c) { colour_ = c; }
    // Pointer presses stop at a raycast target; the press goes to the button
    // it belongs to (on its object or above it), or to nothing.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    // The object's rectangle on the screen, in pixels.
    Rect rect() const;
    UiRect* uiRect() const;

  protected:
    Graphic(const Color& colour, bool raycastTarget)
        : colour_(colour), raycastTarget_(raycastTarget) {}

  private:
    Color colour_;
    bool raycastTarget_;
};

} // namespace engine
