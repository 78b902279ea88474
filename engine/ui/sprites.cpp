/*
 * Describes sprites as functions from a point to a colour and samples them into pixels at the size
 * asked for. Small inside-or-outside tests are combined into shapes in a unit square with y down;
 * icon and iconMask fit these into the picture and turn y over, while the panels work in picture
 * pixels directly. One registry, filled with the built-in sprites on first use, serves lookups,
 * definitions and generation.
 */
#include "engine/ui/sprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {

// ---- shapes, in a unit square with y down (as the icons were drawn) ------------

bool inCircle(Vec2 q, Vec2 c, float r) {
    const Vec2 d = q - c;
    return glm::dot(d, d) <= r * r;
}

bool inRing(Vec2 q, Vec2 c, float r0, float r1) {
    const float d = glm::length(q - c);
    return d >= r0 && d <= r1;
}

bool inBox(Vec2 q, Vec2 min, Vec2 max) {
    return q.x >= min.x && q.x <= max.x && q.y >= min.y && q.y <= max.y;
}

bool inRoundedBox(Vec2 q, Vec2 min, Vec2 max, float r) {
    if (!inBox(q, min, max)) return false;
    // The nearest point of the box shrunk by r: q itself except near the edges, so only the
    // corners are cut. In a 100 x 50 box with r = 10, (1, 1) clamps to (10, 10), 12.7 away, and is
    // out. r may be at most half the shorter side, or the clamp limits cross.
    const Vec2 inner = glm::clamp(q, min + r, max - r);
    return glm::length(q - inner) <= r;
}

bool inCapsule(Vec2 q, Vec2 a, Vec2 b, float r) {
    const Vec2 ab = b - a;
    // How far along the segment the nearest point lies; the clamp makes the round ends. a and b
    // must differ, since their squared distance is the divisor.
    const float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(q - (a + ab * t)) <= r;
}

bool inPolygon(Vec2 q, const std::vector<Vec2>& pts) {
    bool inside = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Vec2 a = pts[i], b = pts[j];
        // Counts edges crossed by a ray from q towards +x; an odd count means inside. A corner at
        // q's height counts as not above it for both edges that meet there. Horizontal edges fail
        // the first test, so the division is never by zero.
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Angle of q around c in degrees, 0 along +x, positive towards +y (down).
float angleAround(Vec2 q, Vec2 c) {
    return glm::degrees(std::atan2(q.y - c.y, q.x - c.x));
}

std::vector<Vec2> starPoints(Vec2 c, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, outer and inner in turn. As y points down, -90 degrees is
        // the top: i = 0 is the upper tip, i = 1 an inner corner at -54.
        const float a = glm::radians(-90.0f + 36.0f * static_cast<float>(i));
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return pts;
}

constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kGold{1.0f, 0.8f, 0.2f, 1.0f};
constexpr Color kGoldDark{0.82f, 0.56f, 0.08f, 1.0f};
constexpr Color kGemLight{0.65f, 0.93f, 1.0f, 1.0f};
constexpr Color kGemDark{0.18f, 0.62f, 0.95f, 1.0f};

Color mask(bool on) {
    return on ? kWhite : kClear;
}

// An icon drawn in the unit square, fitted into the middle of the picture.
SpriteShader icon(std::function<Color(Vec2)> shape) {
    return [shape = std::move(shape)](Vec2 p, Vec2 size) {
        const float m = std::min(size.x, size.y);
        const Vec2 origin = (size - m) * 0.5f;
        // Picture points count y from the bottom, shapes from the top. In a 200 x 100 picture m is
        // 100 and the origin (50, 0), so the point (100, 75) becomes (0.5, 0.25).
        const Vec2 q((p.x - origin.x) / m, 1.0f - (p.y - origin.y) / m);
        if (q.x < 0.0f || q.x > 1.0f || q.y < 0.0f || q.y > 1.0f) return kClear;
        return shape(q);
    };
}

SpriteShader iconMask(std::function<bool(Vec2)> shape) {
    return icon([shape = std::move(shape)](Vec2 q) { return mask(shape(q)); });
}

bool arrowRight(Vec2 q) {
    // Static, because the shape runs for every sample and its corners never change.
    static const std::vector<Vec2> head = {{0.5f, 0.16f}, {0.9f, 0.5f}, {0.5f, 0.84f}};
    return inBox(q, {0.12f, 0.4f}, {0.55f, 0.6f}) || inPolygon(q, head);
}

bool speakerBody(Vec2 q) {
    static const std::vector<Vec2> body = {{0.08f, 0.36f}, {0.28f, 0.36f}, {0.5f, 0.16f},
                                           {0.5f, 0.84f},  {0.28f, 0.64f}, {0.08f, 0.64f}};
    return inPolygon(q, body);
}

// Shared by the panel and its outline so that their outer edges match: 200 x 50 gives 10.
float panelRadius(Vec2 size) {
    return std::min(size.x, size.y) * 0.2f;
}

std::map<std::string, SpriteShader, std::less<>> builtIns() {
    std::map<std::string, SpriteShader, std::less<>> s;
    s["rect"] = [](Vec2, Vec2) { return kWhite; };
    s["rounded_panel"] = [](Vec2 p, Vec2 size) {
        return mask(inRoundedBox(p, Vec2(0.0f), size, panelRadius(size)));
    };
    s["rounded_outline"] = [](Vec2 p, Vec2 size) {
        const float r = panelRadius(size);
        const float w = std::max(2.0f, std::min(size.x, size.y) * 0.06f);
        const bool outer = inRoundedBox(p, Vec2(0.0f), size, r);
        // Taking w from the radius too keeps the line even around the corners: a 200 x 50 picture
        // has w = 3 and an inner radius of 7. With a side under 4 pixels the inner box turns
        // inside out, inBox refuses every point, and the outline is solid.
        const bool inner = inRoundedBox(p, Vec2(w), size - w, std::max(r - w, 0.0f));
        return mask(outer && !inner);
    };
    s["circle"] = iconMask([](Vec2 q) { return inCircle(q, {0.5f, 0.5f}, 0.5f); });
    s["star"] = icon([](Vec2 q) {
        static const auto pts = starPoints({0.5f, 0.53f}, 0.48f, 0.2f);
        return inPolygon(q, pts) ? kGold : kClear;
    });
    s["star_outline"] = icon([](Vec2 q) {
        static const auto outer = starPoints({0.5f, 0.53f}, 0.48f, 0.2f);
        static const auto inner = starPoints({0.5f, 0.53f}, 0.34f, 0.14f);
        return inPolygon(q, outer) && !inPolygon(q, inner) ? kGold : kClear;
    });
    s["lock"] = iconMask([](Vec2 q) {
        const bool body = inRoundedBox(q, {0.18f, 0.45f}, {0.82f, 0.92f}, 0.08f);
        // The half ring runs a little below the body's top edge at 0.45, so the two join without a
        // gap.
        const bool shackle = q.y <= 0.47f && inRing(q, {0.5f, 0.45f}, 0.17f, 0.26f);
        const bool keyhole =
            inCircle(q, {0.5f, 0.63f}, 0.065f) || inBox(q, {0.47f, 0.63f}, {0.53f, 0.79f});
        return (body && !keyhole) || shackle;
    });
    s["hand"] = iconMask([](Vec2 q) {
        return inCapsule(q, {0.42f, 0.14f}, {0.42f, 0.55f}, 0.075f) ||
               inRoundedBox(q, {0.3f, 0.48f}, {0.78f, 0.9f}, 0.12f) ||
               inCircle(q, {0.56f, 0.5f}, 0.065f) || inCircle(q, {0.68f, 0.53f}, 0.065f) ||
               inCapsule(q, {0.33f, 0.7f}, {0.19f, 0.55f}, 0.07f);
    });
    s["coin"] = icon([](Vec2 q) {
        const Vec2 c{0.5f, 0.5f};
        if (!inCircle(q, c, 0.46f)) return kClear;
        return inRing(q, c, 0.34f, 0.39f) ? kGoldDark : kGold;
    });
    s["gem"] = icon([](Vec2 q) {
        static const std::vector<Vec2> outline = {
            {0.28f, 0.2f}, {0.72f, 0.2f}, {0.92f, 0.4f}, {0.5f, 0.88f}, {0.08f, 0.4f}};
        if (!inPolygon(q, outline)) return kClear;
        return q.y < 0.4f ? kGemLight : kGemDark;
    });
    s["arrow_right"] = iconMask(arrowRight);
    s["arrow_left"] = iconMask([](Vec2 q) { return arrowRight({1.0f - q.x, q.y}); });
    // The point is turned, not the shape: the right arrow's tip is at x = 0.9, and 1 - q.y = 0.9
    // puts it at y = 0.1, near the top.
    s["arrow_up"] = iconMask([](Vec2 q) { return arrowRight({1.0f - q.y, q.x}); });
    s["arrow_down"] = iconMask([](Vec2 q) { return arrowRight({q.y, q.x}); });
    s["speaker_on"] = iconMask([](Vec2 q) {
        const Vec2 c{0.5f, 0.5f};
        // Keeps only the part of each ring within 50 degrees of straight right.
        const bool facing = std::fabs(angleAround(q, c)) < 50.0f;
        return speakerBody(q) ||
               (facing && (inRing(q, c, 0.14f, 0.21f) || inRing(q, c, 0.28f, 0.35f)));
    });
    s["speaker_off"] = iconMask([](Vec2 q) {
        return speakerBody(q) || inCapsule(q, {0.64f, 0.38f}, {0.88f, 0.62f}, 0.045f) ||
               inCapsule(q, {0.64f, 0.62f}, {0.88f, 0.38f}, 0.045f);
    });
    s["pause"] = iconMask([](Vec2 q) {
        return inBox(q, {0.22f, 0.15f}, {0.42f, 0.85f}) || inBox(q, {0.58f, 0.15f}, {0.78f, 0.85f});
    });
    s["play"] = iconMask([](Vec2 q) {
        static const std::vector<Vec2> tri = {{0.25f, 0.12f}, {0.85f, 0.5f}, {0.25f, 0.88f}};
        return inPolygon(q, tri);
    });
    s["home"] = iconMask([](Vec2 q) {
        static const std::vector<Vec2> roof = {{0.5f, 0.1f}, {0.92f, 0.5f}, {0.08f, 0.5f}};
        const bool body = inBox(q, {0.2f, 0.48f}, {0.8f, 0.9f});
        // Reaches past the body's lower edge at 0.9, so that no thin line closes the doorway.
        const bool door = inBox(q, {0.42f, 0.62f}, {0.58f, 0.91f});
        return inPolygon(q, roof) || (body && !door);
    });
    s["retry"] = iconMask([](Vec2 q) {
        static const std::vector<Vec2> head = {{0.42f, 0.04f}, {0.42f, 0.4f}, {0.62f, 0.22f}};
        const Vec2 c{0.5f, 0.52f};
        const float a = angleAround(q, c);
        // From straight up, clockwise to the upper right; the arrowhead covers the start of it.
        const bool gap = a > -90.0f && a < -40.0f;
        return (inRing(q, c, 0.24f, 0.35f) && !gap) || inPolygon(q, head);
    });
    // A cog: a ring with eight teeth around a hole.
    s["gear"] = iconMask([](Vec2 q) {
        const Vec2 c{0.5f, 0.5f};
        const float a = angleAround(q, c);
        // Adding a full turn and 22.5 keeps the value positive, as fmod keeps the sign of its
        // input. A tooth takes 22 of every 45 degrees: a = 30 leaves 7.5, a tooth; a = 10 leaves
        // 32.5, a gap.
        const bool tooth = std::fmod(a + 382.5f, 45.0f) < 22.0f;
        return inRing(q, c, 0.16f, 0.3f) || (tooth && inRing(q, c, 0.28f, 0.42f));
    });
    s["close"] = iconMask([](Vec2 q) {
        return inCapsule(q, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.08f) ||
               inCapsule(q, {0.2f, 0.8f}, {0.8f, 0.2f}, 0.08f);
    });
    s["check"] = iconMask([](Vec2 q) {
        return inCapsule(q, {0.15f, 0.55f}, {0.4f, 0.8f}, 0.08f) ||
               inCapsule(q, {0.4f, 0.8f}, {0.85f, 0.25f}, 0.08f);
    });
    s["plus"] = iconMask([](Vec2 q) {
        return inBox(q, {0.4f, 0.12f}, {0.6f, 0.88f}) || inBox(q, {0.12f, 0.4f}, {0.88f, 0.6f});
    });
    s["heart"] = iconMask([](Vec2 q) {
        static const std::vector<Vec2> tip = {{0.13f, 0.45f}, {0.87f, 0.45f}, {0.5f, 0.88f}};
        return inCircle(q, {0.31f, 0.36f}, 0.2f) || inCircle(q, {0.69f, 0.36f}, 0.2f) ||
               inPolygon(q, tip);
    });
    return s;
}

struct Registry {
    std::map<std::string, SpriteShader, std::less<>> shaders = builtIns();
    std::set<std::string, std::less<>> reported;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

bool Sprites::exists(std::string_view name) {
    const auto& s = registry().shaders;
    return s.find(name) != s.end();
}

bool Sprites::check(std::string_view name) {
    if (exists(name)) return true;
    auto& reported = registry().reported;
    if (reported.find(name) == reported.end()) {
        reported.emplace(name);
        Log::line("ui: unknown sprite \"", name, "\"");
    }
    return false;
}

void Sprites::define(std::string name, SpriteShader shader) {
    // Calling an empty std::function throws, so refusing it here lets generate call any stored
    // shader without a test.
    if (name.empty() || !shader) {
        Log::line("ui: a sprite needs a name and a shader; \"", name, "\" ignored");
        return;
    }
    registry().shaders[std::move(name)] = std::move(shader);
}

SpritePixels Sprites::generate(std::string_view name, int width, int height) {
    SpritePixels out;
    // Must come before the lookup below, which uses the result of find untested.
    if (!check(name)) return out;
    // The upper limit also keeps y * width + x within an int: 4096 x 4096 is about 16.8 million.
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
        Log::line("ui: sprite \"", name, "\" cannot be made at ", width, " x ", height, " (1 to ",
                  kMaxSize, ")");
        return out;
    }
    // A reference into the map, so a shader must not redefine its own sprite or call reset while
    // it runs.
    const SpriteShader& shader = registry().shaders.find(name)->second;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const Vec2 size(static_cast<float>(width), static_cast<float>(height));
    constexpr int kSamples = 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Colours are averaged weighted by their alpha, so edges do not
            // darken towards the transparent black around a shape.
            Color sum{0.0f, 0.0f, 0.0f, 0.0f};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit 0.125, 0.375, 0.625 and 0.875 into the pixel on each axis.
                    const Vec2 p(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                 static_cast<float>(y) +
                                     (static_cast<float>(sy) + 0.5f) / kSamples);
                    const Color c = shader(p, size);
                    sum += Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
                }
            Color px{0.0f, 0.0f, 0.0f, 0.0f};
            // Colour is divided by the summed alpha, alpha by the sample count; the 16 must stay
            // kSamples squared. Four white samples out of 16 give white at alpha 0.25. With no
            // alpha the division is skipped and the pixel stays clear.
            if (sum.a > 0.0f) px = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / 16.0f};
            out.pixels[static_cast<std::size_t>(y * width + x)] = toRgba8(px);
        }
    return out;
}

std::vector<std::string> Sprites::names() {
    std::vector<std::string> out;
    for (const auto& [name, shader] : registry().shaders)
        out.push_back(name);
    return out;
}

void Sprites::reset() {
    registry() = Registry{};
}

} // namespace engine
