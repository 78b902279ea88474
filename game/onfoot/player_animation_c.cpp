/*
 * Picks one legacy clip per frame from the two movement axes and holds the playback speeds of
 * those clips. The clip operations of the first component go through clips(), which gives null
 * when the model or its clip player is missing. The button handlers store a speed and then call
 * AnimationSpeedSet(), since a changed field does not reach the clip states by itself. The second
 * component works separately, once, in start().
 */
#include "game/onfoot/player_animation_c.h"

#include "engine/animation/clip_player.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/character_controller.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/character_status_c.h"
#include "game/onfoot/global_condition_c.h"

using namespace engine;

// The attack component's model wins; otherwise this object itself is the model. Whatever mainModel
// held before is overwritten on each call.
void PlayerAnimationC::takeModel() {
    player = Ref<GameObject>(gameObject());
    auto* attack = getComponent<CharacterAttackC>();
    mainModel = attack && attack->mainModel ? attack->mainModel : Ref<GameObject>(gameObject());
}

ClipPlayer* PlayerAnimationC::clips() const {
    GameObject* m = mainModel.get();
    return m ? m->getComponent<ClipPlayer>() : nullptr;
}

void PlayerAnimationC::awake() {
    if (auto* attack = getComponent<CharacterAttackC>()) attack->useGraph = false;
}

void PlayerAnimationC::start() {
    takeModel();
    if (auto* attack = getComponent<CharacterAttackC>()) attack->useGraph = false;
    AnimationSpeedSet();
    // Needs takeModel() to have run, because clips() reads mainModel. Layer 5 ranks the hurt clip
    // apart from the double jump's layer 2.
    if (ClipPlayer* c = clips(); c && !hurt.empty())
        if (AnimationState* s = c->state(hurt)) s->layer = 5;
}

// Run and both strafes share one speed while back has its own, so the buttons leave backward
// walking alone. A clip without a state is skipped.
void PlayerAnimationC::AnimationSpeedSet() {
    takeModel();
    ClipPlayer* c = clips();
    if (!c) return;
    for (const std::string* name : {&run, &right, &left})
        if (AnimationState* s = c->state(*name)) s->speed = runMaxAnimationSpeed;
    if (AnimationState* s = c->state(back)) s->speed = backMaxAnimationSpeed;
}

void PlayerAnimationC::update() {
    if (Time::timeScale() == 0.0f) return;
    ClipPlayer* c = clips();
    // Tested before the ground check, so a player frozen in mid-air goes to idle too.
    if (GlobalConditionC::freezeAll || GlobalConditionC::freezePlayer) {
        if (c) c->crossFade(idle);
        return;
    }
    const auto* controller = getComponent<CharacterController>();
    // In the air nothing new is chosen and the last clip carries on. Without a CharacterController
    // no walking clip is ever picked.
    if (!controller || !hasFlags(controller->collisionFlags(), CollisionBelow)) return;
    const float h = VirtualInput::getAxis("Horizontal");
    const float v = VirtualInput::getAxis("Vertical");
    // For example, h = 0.5 with v = 1 gives right, and h = 0.05 with v = -1 gives back. Exactly
    // 0.1 still counts as idle.
    const std::string& clip = h > 0.1f    ? right
                              : h < -0.1f ? left
                              : v > 0.1f  ? run
                              : v < -0.1f ? back
                                          : idle;
    if (c) c->crossFade(clip, 0.2f);
}

void PlayerAnimationC::runBtnPressed() {
    runMaxAnimationSpeed = 2.5f;
    // The flag is static, so it is shared by all instances of the component.
    isRunning = true;
    if (GameObject* b = runBtn.get()) b->setActive(false);
    if (GameObject* b = walkBtn.get()) b->setActive(true);
    AnimationSpeedSet();
}

void PlayerAnimationC::walkBtnPressed() {
    runMaxAnimationSpeed = 1.5f;
    isRunning = false;
    if (GameObject* b = runBtn.get()) b->setActive(true);
    if (GameObject* b = walkBtn.get()) b->setActive(false);
    AnimationSpeedSet();
}

void PlayerAnimationC::DoubleJumpAnimation() {
    if (doubleJump.empty()) return;
    ClipPlayer* c = clips();
    if (!c) return;
    if (AnimationState* s = c->state(doubleJump)) s->layer = 2;
    c->queue(doubleJump, QueueMode::PlayNow);
}

void UpperBodyAnimationMixC::start() {
    // A model set beforehand is kept; the status component is only the fallback.
    if (!mainModel)
        if (auto* status = getComponent<CharacterStatusC>()) mainModel = status->mainModel;
    GameObject* m = mainModel.get();
    GameObject* bone = upperBody.get();
    auto* c = m ? m->getComponent<ClipPlayer>() : nullptr;
    if (!c || !bone) return;
    for (const std::string& name : animationFile) {
        if (name.empty()) break; // clips after a gap stay unmixed
        c->addMixingTransform(name, bone->transform());
    }
}
