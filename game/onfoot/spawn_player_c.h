#pragma once
// Puts the walking player into a scene: creates it from `player` when no
// object is tagged "Player" (the camera then follows it and the cursor is
// locked), or moves the player that came over from the last scene to the
// spawn point its status names, unless a saved game is being loaded. Either
// way the player's position is stored under "PlayerX", "PlayerY", "PlayerZ".

#include "engine/core/engine.h"

class SpawnPlayerC : public engine::Component {
  public:
    engine::ObjectTemplate player;
    engine::Ref<engine::GameObject> mainCam; // the main camera, once the player is created
    // A saved game is being loaded: the carried-over player keeps its place.
    static inline bool onLoadGame = false;

    void start() override;
};
