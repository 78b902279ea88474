/*
 * Assembles the yard's people, animals and horseshoes under a given parent, and paints the sprites
 * of its status bars. The living models come from the shared builders for riders, mounts and
 * animals, and are then adjusted by looking up named children or components, with a missing one
 * simply passed over. The horseshoe is put together from boxes, and the sprites are functions that
 * compute a colour for each point.
 */
#include "game/content/yard_models.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/sprites.h"
#include "game/content/front_end_art.h"

using namespace engine;

namespace content {

GameObject& walkerModel(GameObject& parent, const WalkerLook& look) {
    GameObject& model = createObject("Model", &parent.transform());
    model.transform().setLocalScale(Vec3(look.size));
    const auto& outfits = jockeyOutfits();
    // An outfit outside the list, negative or too large, falls back to the first, so the list must
    // hold at least one entry.
    const int i =
        look.outfit >= 0 && look.outfit < static_cast<int>(outfits.size()) ? look.outfit : 0;
    RiderLook rider;
    rider.texture = outfits[static_cast<std::size_t>(i)];
    rider.cap = look.cap;
    GameObject& person = riderModel(model, rider, RiderPose::Standing);
    if (Transform* body = person.transform().find("RiderBody"))
        if (auto* skin = body->gameObject().getComponent<SkinnedMeshRenderer>())
            skin->setTint(rider_tint::Breeches, look.breeches);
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
    // The rider's parts are switched off rather than removed, so they remain in the model's
    // hierarchy.
    for (const char* name : {"Rider", "RiderHead", "RiderCap", "RiderBootL", "RiderBootR"})
        if (Transform* t = model.transform().find(name)) t->gameObject().setActive(false);
    return model;
}

GameObject& horseshoeModel(GameObject& parent) {
    GameObject& model = createObject("Model", &parent.transform());
    model.transform().setLocalScale(Vec3(1.8f));
    const auto iron = material("horseshoe", {0.95f, 0.78f, 0.3f, 1});
    for (int i = 0; i < 7; ++i) {
        // Seven boxes from -100 to 100 degrees, about 33.3 apart: i = 0 gives -100, i = 3 gives 0
        // at the +z end, i = 6 gives 100. The remaining 160 degrees are the shoe's opening,
        // towards -z.
        const float a = glm::radians(-100.0f + 200.0f * static_cast<float>(i) / 6.0f);
        part(model, "Arc", "box", iron, {0.22f * std::sin(a), 0.05f, 0.22f * std::cos(a)},
             {0.08f, 0.06f, 0.12f}, {0, glm::degrees(a), 0});
    }
    return model;
}

void defineYardSprites() {
    // A bar lit from above: lighter at the top edge, darker at the bottom.
    auto bar = [](Color c) {
        // The colour is captured by value because the painter outlives this call to bar().
        return [c](Vec2 p, Vec2 size) {
            const float t = size.y > 0.0f ? p.y / size.y : 0.5f;
            // The factor runs from 0.75 at the bottom to 1.10 at the top, so a channel can pass 1:
            // the yellow bar's red of 1.0 would reach 1.1, hence the caps below.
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
        // q is the nearest point of the rectangle inset by r, and staying within r of it rounds
        // the corners. In a 200 x 100 frame r is 18; the corner (0, 0) lies about 25.5 from q =
        // (18, 18), so it is transparent.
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
