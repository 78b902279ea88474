/*
 * Copies the attack component's flags and the movement axes into animator parameters, and lets
 * other components start states by name. start() settles which animator is used, and the animator
 * calls are skipped when there is none. update() is a chain of early exits: the hurt flag goes out
 * first, then an attack, a flinch or a world freeze holds back the movement, the run toggle and
 * the jump.
 */
#include "game/onfoot/player_graph_animation_c.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/character_controller.h"
#include "game/kit/character_attack_c.h"
#include "game/onfoot/global_condition_c.h"

using namespace engine;

void PlayerGraphAnimationC::awake() {
    if (auto* attack = getComponent<CharacterAttackC>()) attack->useGraph = true;
}

void PlayerGraphAnimationC::start() {
    player = Ref<GameObject>(gameObject());
    auto* attack = getComponent<CharacterAttackC>();
    mainModel = attack && attack->mainModel ? attack->mainModel : Ref<GameObject>(gameObject());
    // An animator set beforehand is kept. The fallback searches mainModel, so the model has to be
    // settled first.
    if (!animator)
        if (GameObject* m = mainModel.get()) animator = Ref<Animator>(m->getComponent<Animator>());
    controller = Ref<CharacterController>(getComponent<CharacterController>());
    if (attack) attack->useGraph = true;
    // The flag is static and outlives the component, so a run left on earlier would otherwise
    // carry over to this player.
    isRunning = false;
}

void PlayerGraphAnimationC::update() {
    Animator* a = animator.get();
    // 1. The attack component's flags.
    if (auto* attack = getComponent<CharacterAttackC>()) {
        attacking = attack->isCasting;
        flinch = attack->flinch;
    }
    // Has to come before the exit on flinch: after it, this line would be reached only with flinch
    // false and could never raise the flag.
    if (a) a->setBool(hurtState, flinch);
    // 2, 3.
    if (attacking || flinch) return;
    if (GlobalConditionC::freezeAll || GlobalConditionC::freezePlayer) return;
    // 4. On the ground only; in the air the floats keep their values.
    const CharacterController* c = controller.get();
    if (a && c && hasFlags(c->collisionFlags(), CollisionBelow)) {
        a->setFloat(moveHorizontalState, VirtualInput::getAxis("Horizontal"));
        a->setFloat(moveVerticalState, VirtualInput::getAxis("Vertical"));
    }
    // 5, 6.
    if (VirtualInput::getKeyDown(KeyCode::R)) RunOrWalk();
    if (VirtualInput::getKeyDown(KeyCode::J)) {
        Log::line("btn");
        if (a) a->play(jumpState);
    }
}

// jumpState names both a state, played in update(), and a bool parameter, cleared here before the
// requested state starts.
void PlayerGraphAnimationC::AttackAnimation(std::string_view name) {
    if (Animator* a = animator.get()) {
        a->setBool(jumpState, false);
        a->play(name);
    }
}

void PlayerGraphAnimationC::PlayAnim(std::string_view name) {
    if (Animator* a = animator.get()) a->play(name);
}

// The type is stored before the idle plays, so the animator already holds the new weapon when that
// state begins.
void PlayerGraphAnimationC::SetWeaponType(int val, std::string_view idle) {
    if (Animator* a = animator.get()) {
        a->setInteger("weaponType", val);
        a->play(idle);
    }
}

// The flag flips even without an animator.
void PlayerGraphAnimationC::RunOrWalk() {
    isRunning = !isRunning;
    if (Animator* a = animator.get()) a->setBool("isRunning", isRunning);
}
