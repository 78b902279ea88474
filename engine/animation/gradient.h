#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, evaluated apart
// and joined. Times outside 0..1 are clamped. Without colour keys the colour
// is white, without alpha keys the alpha is 1.

#include <vector>

#include "engine/render/color.h"

namespace engine {

struct GradientColorKey {
    Color color; // its alpha is ignored: alpha has its own keys
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

enum class GradientMode {
    Blend, // linear between neighbouring keys
    Fixed  // each key's value holds from the previous key up to its own time
};

class Gradient {
  public:
    // White and opaque from 0 to 1: keys at both ends.
    Gradient();
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
             GradientMode mode = GradientMode::Blend);

    Color evaluate(float time) const;

    // Keys are sorted by time and their times clamped to 0..1.
    void setKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    const std::vector<GradientColorKey>& colorKeys() const { return colors_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphas_; }

    GradientMode mode = GradientMode::Blend;

  private:
    std::vector<GradientColorKey> colors_;
    std::vector<GradientAlphaKey> alphas_;
};

} // namespace engine
