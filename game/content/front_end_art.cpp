#include "game/content/front_end_art.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/sprites.h"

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

void defineFrontEndSprites() {
    Sprites::define("rider_1",
                    portrait({0.85f, 0.15f, 0.15f, 1}, {1, 1, 1, 1}, {0.98f, 0.86f, 0.55f, 1}));
    Sprites::define("rider_2", portrait({0.15f, 0.35f, 0.85f, 1}, {1.0f, 0.8f, 0.2f, 1},
                                        {0.72f, 0.88f, 0.98f, 1}));
    Sprites::define("rider_3", portrait({0.20f, 0.65f, 0.30f, 1}, {0.95f, 0.45f, 0.75f, 1},
                                        {0.80f, 0.95f, 0.78f, 1}));
}

Jockey jockeyModel(GameObject& parent) {
    Jockey j;
    GameObject& root = createObject("Jockey", &parent.transform());
    j.root = &root;
    // Torso, arms and legs in one mesh, so one material instance dresses them all.
    Mesh body;
    auto place = [&](const Mesh& m, Vec3 at, Vec3 scale, float rollDegrees) {
        Mat4 t = glm::translate(Mat4(1.0f), at) *
                 glm::rotate(Mat4(1.0f), glm::radians(rollDegrees), Vec3(0, 0, 1)) *
                 glm::scale(Mat4(1.0f), scale);
        body.merge(m, t);
    };
    const Mesh limb = Mesh::capsule(0.5f, 2.0f, 12, 6);
    place(limb, {0, 1.2f, 0}, {0.42f, 0.3f, 0.28f}, 0);        // torso
    place(limb, {-0.3f, 1.22f, 0}, {0.12f, 0.2f, 0.12f}, -12); // arms
    place(limb, {0.3f, 1.22f, 0}, {0.12f, 0.2f, 0.12f}, 12);
    place(limb, {-0.11f, 0.5f, 0}, {0.15f, 0.24f, 0.15f}, 0); // legs
    place(limb, {0.11f, 0.5f, 0}, {0.15f, 0.24f, 0.15f}, 0);
    body.setName("jockey_body");
    GameObject& b = createObject("Body", &root.transform());
    b.addComponent<MeshFilter>(std::make_shared<Mesh>(std::move(body)));
    static const auto silks = [] {
        auto m = std::make_shared<Material>("standard", "jockey_silks");
        m->setColor(Color::white());
        return m;
    }();
    j.body = &b.addComponent<MeshRenderer>(silks);
    const auto skin = material("skin", {0.93f, 0.76f, 0.62f, 1});
    part(root, "Head", "sphere", skin, {0, 1.78f, 0}, {0.3f, 0.32f, 0.3f});
    part(root, "Cap", "sphere", material("cap", {1, 1, 1, 1}), {0, 1.86f, 0}, {0.32f, 0.2f, 0.32f});
    const auto boots = material("boots", {0.10f, 0.08f, 0.07f, 1});
    part(root, "BootL", "box", boots, {-0.11f, 0.12f, 0.04f}, {0.15f, 0.25f, 0.24f});
    part(root, "BootR", "box", boots, {0.11f, 0.12f, 0.04f}, {0.15f, 0.25f, 0.24f});
    return j;
}

const std::vector<std::shared_ptr<const Texture>>& jockeyOutfits() {
    static const std::vector<std::shared_ptr<const Texture>> outfits = [] {
        std::vector<std::shared_ptr<const Texture>> t;
        const Color red{0.85f, 0.15f, 0.15f, 1}, white{1, 1, 1, 1}, blue{0.15f, 0.35f, 0.85f, 1},
            gold{1.0f, 0.8f, 0.2f, 1}, green{0.2f, 0.62f, 0.3f, 1}, purple{0.5f, 0.2f, 0.65f, 1};
        t.push_back(Texture::stripes("outfit_stripes", 64, 64, 4, red, white));
        t.push_back(Texture::stripes("outfit_hoops", 64, 64, 4, blue, gold, false));
        t.push_back(Texture::checker("outfit_checks", 64, 64, 4, 4, green, white));
        t.push_back(Texture::checker("outfit_halves", 64, 64, 2, 1, purple, gold));
        t.push_back(Texture::solid("outfit_plain", red));
        return t;
    }();
    return outfits;
}

} // namespace content
