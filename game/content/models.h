#pragma once
// The game's look, made in code: shared meshes and materials, and builders
// for the models the scenes place (mounts, riders, fences, obstacles,
// pickups, trees). Everything is cached, so a thousand fence posts share one
// mesh and one material and draw as one batch.

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/content/creatures.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Meshes by name: "box", "sphere", "capsule", "cylinder", "plane", "coin".
std::shared_ptr<engine::Mesh> mesh(const std::string& name);
// One shared plain material per colour (and texture name, when given).
std::shared_ptr<engine::Material> material(const std::string& name, Color colour,
                                           const std::string& texture = {});
// A textured ground material ("grass", "earth", "sand", "leaves") with tiling.
std::shared_ptr<engine::Material> ground(const std::string& name, float tiling);

// A child object showing `meshName` with `mat`, at a local position, scale and yaw.
GameObject& part(GameObject& parent, const std::string& name, const std::string& meshName,
                 const std::shared_ptr<engine::Material>& mat, const Vec3& position,
                 const Vec3& scale, const Vec3& eulerDegrees = Vec3(0.0f));

struct MountLook {
    Color coat{0.55f, 0.33f, 0.18f, 1.0f};
    Color mane{0.15f, 0.10f, 0.07f, 1.0f};
    Color silks{0.85f, 0.15f, 0.15f, 1.0f}; // the jockey's shirt
    Color cap{1.0f, 1.0f, 1.0f, 1.0f};
    float size = 1.0f;
    HorseBuild build = HorseBuild::Racer;
    Color legs{0, 0, 0, -1}; // below the knees; the coat's colour while alpha is negative
    bool frontSocks = false, hindSocks = false, blaze = false;
    int silksPattern = -1;                                 // see silksPatterns(); -1 plain
    Color silks2{1.0f, 1.0f, 1.0f, 1.0f};                  // the pattern's second colour
    std::shared_ptr<const engine::Texture> silksTexture{}; // worn as it is, when set
};
// A horse with its jockey seated, facing +z, feet at the origin, one smooth
// skinned surface each (game/content/creatures.h); returns the model root,
// which carries the horse's SkeletalAnimation, with the jockey as its
// child "Rider". Put a MountGait on the moving object to animate it.
GameObject& mountModel(GameObject& parent, const MountLook& look);

} // namespace content
