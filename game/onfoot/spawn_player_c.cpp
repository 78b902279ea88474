/*
 * Gives the scene its player: creates one from the template when no object is tagged Player, and
 * otherwise brings the existing one to its spawn point. Either way the resulting position is
 * stored in the preferences.
 */
#include "game/onfoot/spawn_player_c.h"

#include "engine/input/virtual_input.h"
#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/character_status_c.h"
#include "game/kit/follow_camera_c.h"

using namespace engine;

namespace {
void storePosition(const GameObject& p) {
    const Vec3 at = p.transform().position();
    Prefs::setFloat(prefs::PlayerX, at.x);
    Prefs::setFloat(prefs::PlayerY, at.y);
    Prefs::setFloat(prefs::PlayerZ, at.z);
}
} // namespace

void SpawnPlayerC::start() {
    GameObject* existing = findWithTag("Player");
    if (!existing) {
        if (!player) return;
        GameObject& made = instantiate(player, transform().position(), transform().rotation());
        mainCam = Ref<GameObject>(findWithTag("MainCamera"));
        if (GameObject* cam = mainCam.get())
            if (auto* follow = cam->getComponent<FollowCameraC>()) {
                // The target is set first, so that the snap places the camera behind the new
                // player.
                follow->target = Ref<GameObject>(made);
                follow->snapBehind();
            }
        storePosition(made);
        VirtualInput::setCursorLockState(CursorLockMode::Locked);
        VirtualInput::setCursorVisible(false);
        return;
    }
    GameObject& p = *existing;
    if (auto* status = p.getComponent<CharacterStatusC>())
        if (GameObject* point = findObject(status->spawnPointName); point && !onLoadGame) {
            // The root is moved, so a player parented under something takes its whole hierarchy
            // along. If the named point is missing, the player stays put.
            Transform& root = p.transform().root();
            root.setPosition(point->transform().position());
            root.setRotation(point->transform().rotation());
        }
    storePosition(p);
    // The flag spares a loaded position once; the next start uses the spawn point again.
    onLoadGame = false;
    if (auto* attack = p.getComponent<CharacterAttackC>())
        if (GameObject* own = attack->mainCam.get())
            for (GameObject* cam : findGameObjectsWithTag("MainCamera"))
                if (cam != own) destroy(*cam);
}
