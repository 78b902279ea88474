/*
 * Sends the player to another scene on touch, first leaving the spawn point's name in the player's
 * status for that scene to read.
 */
#include "game/onfoot/teleporter_c.h"

#include "engine/physics/collider.h"
#include "game/kit/character_status_c.h"
#include "game/onfoot/global_condition_c.h"

using namespace engine;

void TeleporterC::onTriggerEnter(Collider& other) {
    GameObject& g = other.gameObject();
    if (!g.compareTag("Player")) return;
    if (!allowMountEnter && GlobalConditionC::freezePlayer) return;
    if (auto* status = g.getComponent<CharacterStatusC>()) status->spawnPointName = spawnPointName;
    ChangeMap();
}

void TeleporterC::ChangeMap() {
    // This has to come before loadScene, while this scene's mounts can still be found.
    for (GameObject* mount : findGameObjectsWithTag("Mount"))
        mount->sendMessage("DestroySelf");
    loadScene(teleportToMap);
}
