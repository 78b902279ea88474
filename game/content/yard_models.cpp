#include "game/content/yard_models.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/sprites.h"
#include "game/content/front_end_art.h"

using namespace engine;

namespace content {

namespace {
std::shared_ptr<Material> outfitMaterial(int outfit) {
    static std::map<int, std::shared_ptr<Material>> cache;
    const auto& outfits = jockeyOutfits();
    const int i = outfit >= 0 && outfit < static_cast<int>(outfits.size()) ? outfit : 0;
    auto& m = cache[i];
    if (!m) {
        m = std::make_shared<Material>("standard", "walker_silks" + std::to_string(i));
        m->setColor(Color::white());
        m->setMainTexture(outfits[static_cast<std::size_t>(i)]);
    }
    return m;
}
GameObject& pivot(GameObject& parent, const std::string& name, const Vec3& at) {
    GameObject& g = createObject(name, &parent.transform());
    g.transform().setLocalPosition(at);
    return g;
}
} // namespace

GameObject& walkerModel(GameObject& parent, const WalkerLook& look) {
    GameObject& model = createObject("Model", &parent.transform());
    model.transform().setLocalScale(Vec3(look.size));
    const auto silks = outfitMaterial(look.outfit);
    const auto skin = material("skin", {0.93f, 0.76f, 0.62f, 1});
    const auto cap = material("cap", look.cap);
    const auto breeches = material("breeches", look.breeches);
    const auto boots = material("boots", {0.10f, 0.08f, 0.07f, 1});
    part(model, "Torso", "capsule", silks, {0, 1.22f, 0}, {0.42f, 0.33f, 0.28f});
    part(model, "Head", "sphere", skin, {0, 1.78f, 0}, {0.3f, 0.32f, 0.3f});
    part(model, "Cap", "sphere", cap, {0, 1.86f, 0.01f}, {0.32f, 0.2f, 0.32f});
    part(model, "Peak", "box", cap, {0, 1.84f, 0.17f}, {0.22f, 0.03f, 0.12f});
    for (float side : {-1.0f, 1.0f}) {
        GameObject& leg = pivot(model, side < 0 ? "LegL" : "LegR", {side * 0.11f, 0.95f, 0});
        part(leg, "Thigh", "capsule", breeches, {0, -0.36f, 0}, {0.16f, 0.36f, 0.16f});
        part(leg, "Boot", "box", boots, {0, -0.8f, 0.04f}, {0.15f, 0.3f, 0.24f});
        GameObject& arm = pivot(model, side < 0 ? "ArmL" : "ArmR", {side * 0.3f, 1.45f, 0});
        part(arm, "Sleeve", "capsule", silks, {0, -0.25f, 0}, {0.12f, 0.2f, 0.12f});
        part(arm, "Hand", "sphere", skin, {0, -0.5f, 0}, {0.1f, 0.1f, 0.1f});
    }
    return model;
}

GameObject& dogModel(GameObject& parent, Color coat) {
    return animalModel(parent, Animal::Dog, coat, 1.25f);
}

GameObject& sheepModel(GameObject& parent) {
    return animalModel(parent, Animal::Sheep, {0.93f, 0.92f, 0.88f, 1});
}

GameObject& riderlessMountModel(GameObject& parent, const MountLook& look) {
    GameObject& model = mountModel(parent, look);
    for (const char* name : {"Rider", "RiderHead", "RiderCap", "RiderBootL", "RiderBootR"})
        if (Transform* t = model.transform().find(name)) t->gameObject().setActive(false);
    return model;
}

GameObject& horseshoeModel(GameObject& parent) {
    GameObject& model = createObject("Model", &parent.transform());
    model.transform().setLocalScale(Vec3(1.8f));
    const auto iron = material("horseshoe", {0.95f, 0.78f, 0.3f, 1});
    for (int i = 0; i < 7; ++i) {
        const float a = glm::radians(-100.0f + 200.0f * static_cast<float>(i) / 6.0f);
        part(model, "Arc", "box", iron, {0.22f * std::sin(a), 0.05f, 0.22f * std::cos(a)},
             {0.08f, 0.06f, 0.12f}, {0, glm::degrees(a), 0});
    }
    return model;
}

void defineYardSprites() {
    // A bar lit from above: lighter at the top edge, darker at the bottom.
    auto bar = [](Color c) {
        return [c](Vec2 p, Vec2 size) {
            const float t = size.y > 0.0f ? p.y / size.y : 0.5f;
            const float k = 0.75f + 0.35f * t;
            return Color{std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k),
                         1.0f};
        };
    };
    Sprites::define("hud_hp", bar({0.85f, 0.2f, 0.18f, 1}));
    Sprites::define("hud_mp", bar({0.22f, 0.5f, 0.9f, 1}));
    Sprites::define("hud_exp", bar({1.0f, 0.8f, 0.2f, 1}));
    // The frame: a dark rounded panel with a round badge for the level on the left.
    Sprites::define("hud_frame", [](Vec2 p, Vec2 size) {
        const float r = std::min(size.x, size.y) * 0.18f;
        const Vec2 q{std::clamp(p.x, r, size.x - r), std::clamp(p.y, r, size.y - r)};
        const bool inside = glm::length(p - q) <= r;
        if (!inside) return Color{0, 0, 0, 0};
        // Under the level label (its 50-pixel square at the frame's lower left).
        const Vec2 badge{size.x * 0.094f, size.y * 0.21f};
        if (glm::length(p - badge) < size.y * 0.19f) return Color{0.93f, 0.55f, 0.16f, 0.95f};
        return Color{0.1f, 0.12f, 0.16f, 0.8f};
    });
}

} // namespace content
