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
    engine::MeshRenderer* body = nullptr; // the skinned surface; its texture is the silks
};
// A jockey standing, facing +z, feet at the origin: one skinned surface
// (game/content/creatures.h), wearing the first outfit.
Jockey jockeyModel(GameObject& parent);

// The outfits the jockey can wear: stripes, hoops, checks, halves and plain,
// each in its own colours; the textures and what they are made of.
const std::vector<std::shared_ptr<const engine::Texture>>& jockeyOutfits();
struct Outfit {
    int pattern; // index into silksPatterns()
    Color a, b;
};
const std::vector<Outfit>& outfitColours();

} // namespace content
