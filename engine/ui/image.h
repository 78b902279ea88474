#pragma once
// A picture: a named sprite (see sprites.h) tinted by a colour, optionally
// filled only in part, as bars and radial timers are. Without a sprite it is
// a plain rectangle of its colour.

#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine {

enum class FillMethod {
    None,       // the whole picture
    Horizontal, // origin 0 fills from the left, 1 from the right
    Vertical,   // origin 0 fills from the bottom, 1 from the top
    Radial,     // a sweep around the centre, starting at origin 0 bottom, 1 right, 2 top, 3 left
};

class Image : public Graphic {
  public:
    explicit Image(std::string_view sprite = {}, const Color& colour = Color::white());
    Kind kind() const override { return Kind::Image; }

    const std::string& sprite() const { return sprite_; }
    // An unknown name is ignored (the picture stays as it was) with one log
    // line per name; an empty name makes a plain rectangle.
    void setSprite(std::string_view name);

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1 (a value that is not a number empties it).
    void setFillAmount(float amount);
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin); // clamped to the method's origins
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    // The part of `rect` a horizontal or vertical fill shows; the whole rect
    // for the other methods (the renderer sweeps a radial fill itself).
    Rect filledRect(const Rect& rect) const;

    // What a button's look does to its picture (see Selectable): a tint that
    // multiplies the colour and a sprite that replaces the picture's own.
    const Color& tint() const { return tint_; }
    void setTint(const Color& tint) { tint_ = tint; }
    const std::string& overrideSprite() const { return overrideSprite_; }
    void setOverrideSprite(std::string_view name);
    // What the renderer draws.
    const std::string& drawnSprite() const {
        return overrideSprite_.empty() ? sprite_ : overrideSprite_;
    }
    Color drawnColour() const { return colour() * tint_; }

  private:
    std::string sprite_;
    float fillAmount_ = 1.0f;
    FillMethod fillMethod_ = FillMethod::None;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    Color tint_ = Color::white();
    std::string overrideSprite_;
};

} // namespace engine
