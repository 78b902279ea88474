#pragma once
// Models of the stable yard, made in code: the walking rider (the skinned
// standing jockey in the silks the player chose, which WalkerGait moves),
// the dog, sheep, the stable, troughs, horseshoes and gates.

#include "game/content/creatures.h"
#include "game/content/models.h"

namespace content {

struct WalkerLook {
    int outfit = 0; // index into jockeyOutfits()
    Color cap{1.0f, 1.0f, 1.0f, 1.0f};
    Color breeches{0.95f, 0.93f, 0.88f, 1.0f};
    float size = 1.0f;
};
// A person standing, facing +z, feet at the origin, hips at 0.95 m; returns
// the model root, whose child "Rider" carries the skeleton's animation.
GameObject& walkerModel(GameObject& parent, const WalkerLook& look);
// A dog, facing +z, feet at the origin, about 0.6 m at the shoulder: the
// skinned dog of creatures.h, which MountGait animates.
GameObject& dogModel(GameObject& parent, Color coat);
// A sheep, facing +z, feet at the origin (skinned, like the dog).
GameObject& sheepModel(GameObject& parent);
// A horse with no rider in the saddle (for the mounts standing in the yard).
GameObject& riderlessMountModel(GameObject& parent, const MountLook& look);
// A horseshoe lying flat, about 0.5 m across.
GameObject& horseshoeModel(GameObject& parent);
// Defines the sprites of the yard's bars: "hud_frame", "hud_hp", "hud_mp",
// "hud_exp". Safe to call more than once.
void defineYardSprites();

} // namespace content
