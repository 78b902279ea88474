#include "game/content/front_end_art.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/sprites.h"
#include "game/content/creatures.h"

using namespace engine;

namespace content {

namespace {
// A head-and-shoulders portrait in a unit square (y up): silks, face, cap.
SpriteShader portrait(Color silks, Color cap, Color backdrop) {
    return [=](Vec2 point, Vec2 size) -> Color {
        const float s = std::min(size.x, size.y);
        const Vec2 q = (point - (size - Vec2(s)) * 0.5f) / s; // fit the middle square
        if (q.x < 0 || q.y < 0 || q.x > 1 || q.y > 1) return {0, 0, 0, 0};
        const Vec2 c{0.5f, 0.5f};
        const float r = glm::length(q - c);
        if (r > 0.5f) return {0, 0, 0, 0};
        // Shoulders: the lower part of a wide ellipse.
        const Vec2 body = (q - Vec2(0.5f, 0.05f)) / Vec2(0.38f, 0.36f);
        if (glm::dot(body, body) <= 1.0f && q.y < 0.36f) return silks;
        const Vec2 head = q - Vec2(0.5f, 0.5f);
        if (glm::dot(head, head) <= 0.17f * 0.17f) {
            if (q.y > 0.54f) return cap; // the cap covers the top of the head
            return {0.93f, 0.76f, 0.62f, 1.0f};
        }
        // The peak of the cap.
        if (q.y > 0.53f && q.y < 0.57f && q.x > 0.5f && q.x < 0.74f) return cap;
        return r > 0.47f ? Color{1, 1, 1, 1} : backdrop;
    };
}
} // namespace

namespace {
// A silks swatch: the outfit's pattern in its colours, in a rounded square.
SpriteShader swatch(const Outfit& o) {
    return [o](Vec2 p, Vec2 size) -> Color {
        const float r = std::min(size.x, size.y) * 0.2f;
        const Vec2 c = glm::clamp(p, Vec2(r), size - Vec2(r));
        if (glm::distance(p, c) > r) return {0, 0, 0, 0};
        const Vec2 uv = p / size;
        bool second = false;
        switch (o.pattern) {
        case 0:
            second = int(std::floor(uv.x * 8.0f)) % 2 == 1;
            break;
        case 1:
            second = int(std::floor(uv.y * 6.0f)) % 2 == 1;
            break;
        case 2:
            second = (int(std::floor(uv.x * 4.0f)) + int(std::floor(uv.y * 4.0f))) % 2 == 1;
            break;
        case 3:
            second = uv.x >= 0.5f;
            break;
        default:
            break;
        }
        return second ? o.b : o.a;
    };
}
} // namespace

void defineFrontEndSprites() {
    const auto& outfits = outfitColours();
    for (std::size_t i = 0; i < outfits.size(); ++i)
        Sprites::define("silks_" + std::to_string(i + 1), swatch(outfits[i]));
    Sprites::define("rider_1",
                    portrait({0.85f, 0.15f, 0.15f, 1}, {1, 1, 1, 1}, {0.98f, 0.86f, 0.55f, 1}));
    Sprites::define("rider_2", portrait({0.15f, 0.35f, 0.85f, 1}, {1.0f, 0.8f, 0.2f, 1},
                                        {0.72f, 0.88f, 0.98f, 1}));
    Sprites::define("rider_3", portrait({0.20f, 0.65f, 0.30f, 1}, {0.95f, 0.45f, 0.75f, 1},
                                        {0.80f, 0.95f, 0.78f, 1}));
}

Jockey jockeyModel(GameObject& parent) {
    Jockey j;
    RiderLook look;
    look.texture = jockeyOutfits().front();
    GameObject& root = riderModel(parent, look, RiderPose::Standing);
    j.root = &root;
    if (Transform* b = root.transform().find("RiderBody"))
        j.body = b->gameObject().getComponent<SkinnedMeshRenderer>();
    return j;
}

const std::vector<std::shared_ptr<const Texture>>& jockeyOutfits() {
    static const std::vector<std::shared_ptr<const Texture>> outfits = [] {
        std::vector<std::shared_ptr<const Texture>> t;
        for (const Outfit& o : outfitColours())
            t.push_back(silksTexture(o.pattern, o.a, o.b));
        return t;
    }();
    return outfits;
}

const std::vector<Outfit>& outfitColours() {
    // One of each pattern, no two alike in colour either.
    static const std::vector<Outfit> outfits = {
        {0, {0.85f, 0.15f, 0.15f, 1}, {1, 1, 1, 1}},          // red and white stripes
        {1, {0.15f, 0.35f, 0.85f, 1}, {1.0f, 0.8f, 0.2f, 1}}, // blue and gold hoops
        {2, {0.2f, 0.62f, 0.3f, 1}, {1, 1, 1, 1}},            // green and white checks
        {3, {0.5f, 0.2f, 0.65f, 1}, {1.0f, 0.8f, 0.2f, 1}},   // purple and gold halves
        {4, {0.95f, 0.5f, 0.1f, 1}, {0.95f, 0.5f, 0.1f, 1}},  // plain orange
    };
    return outfits;
}

} // namespace content
