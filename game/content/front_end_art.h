#pragma once
// The front end's own pictures and models: rider portraits for the
// character choice, the jockey for the setup panel with its outfits, and the
// mounts the shop shows.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "game/content/models.h"

namespace content {

// Defines the sprites "rider_1", "rider_2" and "rider_3" (portraits of the
// three characters). Safe to call more than once.
void defineFrontEndSprites();

struct Jockey {
    GameObject* root = nullptr;
    engine::MeshRenderer* body = nullptr; // shirt, arms and breeches: one mesh
};
// A jockey standing, facing +z, feet at the origin.
Jockey jockeyModel(GameObject& parent);

// The outfits the jockey can wear: stripes, hoops, checks, halves and plain.
const std::vector<std::shared_ptr<const engine::Texture>>& jockeyOutfits();

} // namespace content
