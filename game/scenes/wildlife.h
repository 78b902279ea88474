#pragma once
// Wandering animals in pastures beyond the fences: a few species of each
// track's landscape: the skinned creatures of game/content, standing and
// walking by their gait.

#include <vector>

#include "engine/core/engine.h"
#include "game/content/creatures.h"

class TrackWorld;
struct TrackDef;

// Keeps a pasture's animals on its ground: one that walks out over an edge
// comes back in over the opposite one (animals only ever head roughly east,
// so without this a herd would leave), and every animal stands on the
// ground's height wherever it is.
class Pasture : public engine::Component {
  public:
    const TrackDef* def = nullptr;
    engine::Vec3 centre{0.0f};
    engine::Vec2 halfSize{10.0f};
    std::vector<engine::Ref<engine::GameObject>> animals;
    void lateUpdate() override;
};

// Builds every herd of the world's track definition, with the creatures of
// `alsoNeeded` made meanwhile (the level's enemies, placed later).
void buildHerds(TrackWorld& world, const std::vector<content::Animal>& alsoNeeded = {});
