/*
 * Builds textures in memory from small per-pixel formulas. Each static generator hands generate()
 * a function from (x, y) to a colour; generate() checks the size, runs the function over the
 * pixels and passes the result to the constructor. The constructor decides last: it takes the
 * pixels as given or falls back to one placeholder pixel, so width_ * height_ always matches the
 * pixel count and is at least 1.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/render_id.h"

namespace engine {

namespace {
constexpr Rgba8 kMissing{255, 0, 255, 255};

bool sizeOk(const std::string& name, int width, int height) {
    if (width >= 1 && height >= 1) return true;
    Log::line("texture \"", name, "\": size ", width, " x ", height, " is not usable");
    return false;
}

// For an unusable size colorAt is never called, so the generators may divide by width or height
// without checking them. The empty pixel list then leads the constructor to its placeholder, with
// no second log line.
template <class F>
std::shared_ptr<Texture> generate(std::string name, int width, int height, F&& colorAt) {
    std::vector<Rgba8> px;
    if (sizeOk(name, width, height)) {
        px.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                px.push_back(toRgba8(colorAt(x, y)));
    }
    return std::make_shared<Texture>(std::move(name), width, height, std::move(px));
}

// Hash of a lattice point: the same seed always gives the same texture.
float lattice(std::uint32_t seed, int x, int y) {
    // Unsigned arithmetic wraps modulo 2^32, which the mixing relies on; the same overflow in int
    // would be undefined.
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // 24 bits fit a float exactly, so the result runs from 0 to 1, both ends included.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

// Has zero slope at 0 and 1, so noise shows no creases where cells meet: 0.25 becomes 0.15625 and
// 0.5 stays 0.5.
float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

Texture::Texture(std::string name, int width, int height, std::vector<Rgba8> pixels)
    : id_(nextRenderId()), name_(std::move(name)) {
    const bool sized = width >= 1 && height >= 1;
    if (sized &&
        pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        width_ = width;
        height_ = height;
        pixels_ = std::move(pixels);
        return;
    }
    if (sized)
        Log::line("texture \"", name_, "\": ", pixels.size(), " pixels given for ", width, " x ",
                  height);
    // width_ and height_ still hold their defaults of 1, which matches this single pixel.
    pixels_.assign(1, kMissing);
}

Rgba8 Texture::pixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

std::shared_ptr<Texture> Texture::solid(std::string name, const Color& color, int width,
                                        int height) {
    return generate(std::move(name), width, height, [&](int, int) { return color; });
}

std::shared_ptr<Texture> Texture::checker(std::string name, int width, int height, int cellsX,
                                          int cellsY, const Color& a, const Color& b) {
    cellsX = std::max(cellsX, 1);
    cellsY = std::max(cellsY, 1);
    return generate(std::move(name), width, height, [&](int x, int y) {
        // Multiplying before dividing spreads uneven cells over the whole width: with width 10 and
        // 4 cells, they start at x = 0, 3, 5 and 8.
        const int cx = x * cellsX / width;
        const int cy = y * cellsY / height;
        return ((cx + cy) % 2 == 0) ? a : b;
    });
}

std::shared_ptr<Texture> Texture::stripes(std::string name, int width, int height, int count,
                                          const Color& a, const Color& b, bool vertical) {
    count = std::max(count, 1);
    return generate(std::move(name), width, height, [&](int x, int y) {
        const int along = vertical ? x : y;
        const int span = vertical ? width : height;
        // Each pair is two bands, hence the 2: with span 8 and count 2, pixel 2 gives 2 * 2 * 2 /
        // 8 = 1, an odd band, so b.
        return ((along * count * 2 / span) % 2 == 0) ? a : b;
    });
}

std::shared_ptr<Texture> Texture::noise(std::string name, int width, int height, const Color& a,
                                        const Color& b, std::uint32_t seed, int cell) {
    cell = std::max(cell, 1);
    return generate(std::move(name), width, height, [&](int x, int y) {
        const float fx = static_cast<float>(x) / static_cast<float>(cell);
        const float fy = static_cast<float>(y) / static_cast<float>(cell);
        // With cell 8, x = 10 gives fx = 1.25: the pixel lies between lattice columns 1 and 2, and
        // its fraction 0.25 is eased to a weight of about 0.16 for column 2.
        const int x0 = static_cast<int>(std::floor(fx));
        const int y0 = static_cast<int>(std::floor(fy));
        const float tx = smooth(fx - static_cast<float>(x0));
        const float ty = smooth(fy - static_cast<float>(y0));
        const float bottom = lattice(seed, x0, y0) * (1 - tx) + lattice(seed, x0 + 1, y0) * tx;
        const float top = lattice(seed, x0, y0 + 1) * (1 - tx) + lattice(seed, x0 + 1, y0 + 1) * tx;
        return lerp(a, b, bottom * (1 - ty) + top * ty);
    });
}

std::shared_ptr<Texture> Texture::gradient(std::string name, int width, int height,
                                           const Color& from, const Color& to, bool vertical) {
    return generate(std::move(name), width, height, [&](int x, int y) {
        const int along = vertical ? y : x;
        const int span = vertical ? height : width;
        // Dividing by span - 1 lets t reach 1 on the last pixel: of 5 pixels the third gets 0.5. A
        // span of 1 would divide by zero, so it stays at `from`.
        const float t = span > 1 ? static_cast<float>(along) / static_cast<float>(span - 1) : 0.0f;
        return lerp(from, to, t);
    });
}

} // namespace engine
