#pragma once
// Procedural textures: RGBA8 pixels made in code, so the repository holds no
// image files. Row 0 is the bottom row, so pixel (x, y) sits at texture
// coordinates ((x + 0.5) / width, (y + 0.5) / height).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/color.h"

namespace engine {

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Repeat, Clamp };

class Texture {
  public:
    // A size below 1 x 1 or a pixel count that does not match it is logged and
    // replaced by a 1 x 1 magenta texture, which stands out on screen.
    Texture(std::string name, int width, int height, std::vector<Rgba8> pixels);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Rgba8>& pixels() const { return pixels_; }
    // Clamped to the edges.
    Rgba8 pixel(int x, int y) const;

    // Sampling hints for the renderer; procedural art is usually tiled.
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Repeat;

    // ---- generators; all deterministic --------------------------------------
    static std::shared_ptr<Texture> solid(std::string name, const Color& color, int width = 4,
                                          int height = 4);
    // cellsX x cellsY squares, `a` in the bottom-left one.
    static std::shared_ptr<Texture> checker(std::string name, int width, int height, int cellsX,
                                            int cellsY, const Color& a, const Color& b);
    // `count` stripe pairs; vertical stripes run bottom to top and alternate along x.
    static std::shared_ptr<Texture> stripes(std::string name, int width, int height, int count,
                                            const Color& a, const Color& b, bool vertical = true);
    // Smooth value noise between a and b with features about `cell` pixels wide.
    static std::shared_ptr<Texture> noise(std::string name, int width, int height, const Color& a,
                                          const Color& b, std::uint32_t seed, int cell = 8);
    // From `from` at the bottom (or left) to `to` at the top (or right).
    static std::shared_ptr<Texture> gradient(std::string name, int width, int height,
                                             const Color& from, const Color& to,
                                             bool vertical = true);

  private:
    std::uint64_t id_;
    std::string name_;
    int width_ = 1;
    int height_ = 1;
    std::vector<Rgba8> pixels_;
};

} // namespace engine
