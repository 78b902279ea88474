#include "app/icon.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Signed distances in icon units (the tile spans 0..1, y down): negative inside.
float roundedSquare(float x, float y, float inset, float radius) {
    const float hx = 0.5f - inset - radius;
    const float qx = std::fabs(x - 0.5f) - hx, qy = std::fabs(y - 0.5f) - hx;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A horseshoe: a thick ring open at the top, with square-cut heels.
constexpr float kShoeX = 0.5f, kShoeY = 0.56f, kShoeRadius = 0.25f, kShoeHalfWidth = 0.075f;
constexpr float kOpening = 0.62f; // half the gap at the top, radians

float horseshoe(float x, float y) {
    const float dx = x - kShoeX, dy = y - kShoeY;
    const float ring = std::fabs(std::sqrt(dx * dx + dy * dy) - kShoeRadius) - kShoeHalfWidth;
    // Angle from straight up; the shoe is cut away inside the opening.
    const float angle = std::atan2(dx, -dy);
    const float cut = (kOpening - std::fabs(angle)) * kShoeRadius;
    return std::max(ring, cut);
}

// The nail holes along the middle of the shoe.
float nailHoles(float x, float y) {
    float d = 1.0f;
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 3; ++k) {
            const float a =
                static_cast<float>(side) * (kOpening + 0.42f + 0.55f * static_cast<float>(k));
            const float hx = kShoeX + std::sin(a) * kShoeRadius;
            const float hy = kShoeY - std::cos(a) * kShoeRadius;
            d = std::min(d, std::hypot(x - hx, y - hy) - 0.021f);
        }
    return d;
}

// Colour and coverage of one sample point.
void sample(float x, float y, Rgb& colour, float& alpha) {
    const float tile = roundedSquare(x, y, 0.04f, 0.17f);
    if (tile > 0.0f) {
        colour = {0, 0, 0};
        alpha = 0.0f;
        return;
    }
    alpha = 1.0f;
    // A meadow green, lighter towards the top left.
    const float light = std::clamp(1.0f - std::hypot(x - 0.3f, y - 0.25f) * 1.2f, 0.0f, 1.0f);
    colour = mix(Rgb{0.10f, 0.36f, 0.20f}, Rgb{0.30f, 0.62f, 0.32f}, light);
    // A thin darker rim so the tile reads on light and dark panels alike.
    if (tile > -0.02f) colour = mix(colour, Rgb{0.05f, 0.2f, 0.1f}, 0.7f);

    // Shadow of the shoe, then the shoe itself with a soft top light.
    if (horseshoe(x - 0.012f, y - 0.02f) < 0.0f)
        colour = mix(colour, Rgb{0.03f, 0.12f, 0.06f}, 0.55f);
    const float shoe = horseshoe(x, y);
    if (shoe < 0.0f && nailHoles(x, y) > 0.0f) {
        const float shade = std::clamp(0.5f + (kShoeY - y) * 1.4f, 0.0f, 1.0f);
        colour = mix(Rgb{0.72f, 0.50f, 0.12f}, Rgb{1.0f, 0.86f, 0.38f}, shade);
        if (shoe > -0.014f) colour = mix(colour, Rgb{0.55f, 0.36f, 0.08f}, 0.6f);
    }
}

} // namespace

std::vector<std::uint8_t> drawIcon(int size) {
    size = std::max(size, 8);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) *
                                  4);
    constexpr int kSub = 4; // 4 x 4 samples a pixel smooth the edges
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const float x =
                        (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSub) /
                        static_cast<float>(size);
                    const float y =
                        (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) /
                        static_cast<float>(size);
                    Rgb c;
                    float alpha;
                    sample(x, y, c, alpha);
                    r += c.r * alpha;
                    g += c.g * alpha;
                    b += c.b * alpha;
                    a += alpha;
                }
            std::uint8_t* p = &out[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) +
                                    static_cast<std::size_t>(px)) *
                                   4];
            auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            };
            // Straight alpha: the colour is the average of the covered samples.
            const float inv = a > 0.0f ? 1.0f / a : 0.0f;
            p[0] = byte(r * inv);
            p[1] = byte(g * inv);
            p[2] = byte(b * inv);
            p[3] = byte(a / (kSub * kSub));
        }
    return out;
}

} // namespace app
