#pragma once
// Named sprites made in code, so the game ships no image files. Each sprite is
// a shader: a function from a point of the picture to its colour. The
// renderer asks for pixels at the size it draws the sprite (generate), so
// edges stay sharp at any scale.
//
// Built in: "rect" (plain white), "rounded_panel", "rounded_outline",
// "circle", "star", "star_outline", "lock", "hand" (pointing up), "coin",
// "gem", "arrow_left", "arrow_right", "arrow_up", "arrow_down", "speaker_on",
// "speaker_off", and the icons "pause", "play", "home", "retry", "close",
// "check", "plus", "heart". Shapes are white (tint them with the image's
// colour) except the coin, the gem and the star, which carry their colours.
// Icons keep their proportions, centred in the picture; panels stretch.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/color.h"

namespace engine {

struct SpritePixels {
    int width = 0;
    int height = 0;
    // width x height pixels, row 0 at the bottom (as textures), straight alpha.
    std::vector<Rgba8> pixels;
    bool empty() const { return pixels.empty(); }
    Rgba8 at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The colour at `point`, in pixels from the bottom-left corner of a picture
// of `size` pixels.
using SpriteShader = std::function<Color(Vec2 point, Vec2 size)>;

class Sprites {
  public:
    static bool exists(std::string_view name);
    // exists(), and one log line per unknown name the first time it is asked.
    static bool check(std::string_view name);
    // Adds a sprite, or replaces the one of that name.
    static void define(std::string name, SpriteShader shader);
    // Pixels of the sprite at that size, each the average of 4 x 4 samples.
    // Empty for an unknown name (one log line per name) or a size outside
    // 1..4096 (a log line).
    static SpritePixels generate(std::string_view name, int width, int height);
    static std::vector<std::string> names();
    // Only the built-in sprites again, and no name reported yet (tests).
    static void reset();

    static constexpr int kMaxSize = 4096;
};

} // namespace engine
