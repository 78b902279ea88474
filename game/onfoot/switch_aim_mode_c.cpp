/*
 * Each press of P flips the aim type on the attack component and moves the follow camera to the
 * matching target, height and lock in the same call, so the two stay paired.
 */
#include "game/onfoot/switch_aim_mode_c.h"

#include "engine/input/virtual_input.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/follow_camera_c.h"

using namespace engine;

void SwitchAimModeC::update() {
    // The up arrow also holds P (the race's speed key); only P itself switches.
    if (VirtualInput::getKeyDown(KeyCode::P) && !VirtualInput::getKeyDown(KeyCode::UpArrow))
        SwitchMode();
}

void SwitchAimModeC::SwitchMode() {
    // The aim type kept here is the only record of the current mode, so without this component
    // there is nothing to switch.
    auto* attack = getComponent<CharacterAttackC>();
    if (!attack) return;
    GameObject* cam = attack->mainCam.get();
    FollowCameraC* follow = cam ? cam->getComponent<FollowCameraC>() : nullptr;
    if (attack->aimType == AimType::Raycast) {
        attack->aimType = AimType::Normal;
        if (follow) {
            follow->target = Ref<GameObject>(gameObject());
            follow->targetHeight = targetHeightNormal;
            follow->lockOn = false;
        }
    } else {
        attack->aimType = AimType::Raycast;
        if (follow) {
            // With no zoom point the camera locks on whatever it was following.
            if (attack->cameraZoomPoint) follow->target = attack->cameraZoomPoint;
            follow->targetHeight = targetHeightRayCast;
            follow->lockOn = true;
        }
    }
}
