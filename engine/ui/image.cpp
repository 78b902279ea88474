/*
 * Keeps a picture's sprite names and fill settings valid as they are set, and computes the part a
 * straight fill covers.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/sprites.h"

namespace engine {

Image::Image(std::string_view sprite, const Color& colour) : Graphic(colour, true) {
    setSprite(sprite);
}

void Image::setSprite(std::string_view name) {
    if (!name.empty() && !Sprites::check(name)) return;
    sprite_ = std::string(name);
}

void Image::setOverrideSprite(std::string_view name) {
    // An unknown look falls back to the picture's own sprite.
    overrideSprite_ = name.empty() || !Sprites::check(name) ? std::string() : std::string(name);
}

void Image::setFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::setFillOrigin(int origin) {
    // The limit comes from the method set at this moment, so the method goes first: origin 3 set
    // before switching to Radial is stored as 1.
    const int last = fillMethod_ == FillMethod::Radial ? 3 : 1;
    fillOrigin_ = std::clamp(origin, 0, last);
}

Rect Image::filledRect(const Rect& r) const {
    Rect out = r;
    if (fillMethod_ == FillMethod::Horizontal) {
        out.width = r.width * fillAmount_;
        // Keeps the right edge fixed: x 100, width 200 and amount 0.25 give width 50 at x 250.
        if (fillOrigin_ == 1) out.x = r.x + r.width - out.width;
    } else if (fillMethod_ == FillMethod::Vertical) {
        out.height = r.height * fillAmount_;
        if (fillOrigin_ == 1) out.y = r.y + r.height - out.height;
    }
    return out;
}

} // namespace engine
