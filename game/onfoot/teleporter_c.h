#pragma once
// A trigger volume that takes the player to another scene and a named spawn
// point there. It lets a rider through only when `allowMountEnter` is set;
// before the scene changes every mount left standing is told to remove
// itself ("DestroySelf"; a ridden one stays).

#include <string>

#include "engine/core/engine.h"

class TeleporterC : public engine::Component {
  public:
    std::string teleportToMap = "Level1";
    std::string spawnPointName = "PlayerSpawn1";
    bool allowMountEnter = true;

    void onTriggerEnter(engine::Collider& other) override;
    void ChangeMap();
};
