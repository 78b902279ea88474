/*
 * Runs melee swings and flinches as timed sequences that talk to update() through two flags.
 * isCasting stays set from the start of a swing to the end of its cooldown, and flinch for as long
 * as the latest hurt lasts; either one refuses a new swing. A flinch does not stop a swing already
 * running. Damage goes through the target's status, which in turn calls flinchFor() on the
 * target's own attack component.
 */
#include "game/kit/character_attack_c.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/character_motor.h"
#include "game/kit/character_status_c.h"

using namespace engine;

void CharacterAttackC::awake() {
    if (!mainModel) mainModel = Ref<GameObject>(gameObject());
}

void CharacterAttackC::start() {
    if (!mainCam) mainCam = Ref<GameObject>(findWithTag("MainCamera"));
}

void CharacterAttackC::update() {
    if (!playerControlled) return;
    const bool key = VirtualInput::getKeyDown(KeyCode::F) ||
                     VirtualInput::getKeyDown(KeyCode::JoystickButton5) ||
                     (VirtualInput::getMouseButtonDown(0) &&
                      VirtualInput::cursorLockState() == CursorLockMode::Locked);
    if (key || swingRequested_) swing();
    // Cleared even when swing() refused, so a tap during the cooldown is dropped, not kept for
    // later.
    swingRequested_ = false;
}

bool CharacterAttackC::swing() {
    if (isCasting || flinch || Time::timeScale() == 0.0f) return false;
    if (auto* status = getComponent<CharacterStatusC>(); status && (status->freeze || status->dead))
        return false;
    if (auto* motor = getComponent<CharacterMotor>(); motor && !motor->enabled()) return false;
    startSequence(swingSequence());
    return true;
}

std::vector<GameObject*> CharacterAttackC::targetsInReach() const {
    std::vector<GameObject*> out;
    const Vec3 me = transform().position();
    Vec3 facing = transform().forward();
    facing.y = 0.0f;
    facing = normalizeOrZero(facing);
    for (GameObject* g : findGameObjectsWithTag(targetTag)) {
        if (g == &gameObject() || !g->getComponent<CharacterStatusC>()) continue;
        Vec3 to = g->transform().position() - me;
        to.y = 0.0f;
        const float d = magnitude(to);
        if (d > attackRange) continue;
        // The angle counts to each side, so 70 covers a 140 degree arc. Within 0.3 m the direction
        // to the target means little, so it is hit whatever the facing.
        if (d > 0.3f && angleBetween(facing, to) > attackAngle) continue;
        out.push_back(g);
    }
    return out;
}

Sequence CharacterAttackC::swingSequence() {
    isCasting = true;
    if (GameObject* model = mainModel.get()) {
        if (useGraph) {
            if (auto* a = model->getComponent<Animator>(); a && a->hasState(attackState))
                a->play(attackState);
        } else if (auto* clips = model->getComponent<ClipPlayer>();
                   clips && clips->hasClip(attackState)) {
            clips->crossFade(attackState, 0.1f);
        }
    }
    co_await engine::wait(hitDelay);
    const int damage = [&] {
        auto* s = getComponent<CharacterStatusC>();
        return s ? s->atk : 10;
    }();
    // Targets are picked after the delay, so one that has left the reach by then is spared and one
    // that has stepped in is hit.
    for (GameObject* g : targetsInReach()) {
        lastTarget = Ref<GameObject>(g);
        if (auto* s = g->getComponent<CharacterStatusC>()) s->onDamage(damage, 0);
    }
    co_await engine::wait(attackCooldown);
    isCasting = false;
}

void CharacterAttackC::flinchFor(float seconds) {
    // The earlier run must stop first, or its end would clear the flag too soon: with 0.3 s hits
    // at 0 and 0.2 s, the flinch lasts until 0.5 s, not 0.3 s.
    stopSequence(flinchRun_);
    flinchRun_ = startSequence(flinchSequence(seconds));
}

Sequence CharacterAttackC::flinchSequence(float seconds) {
    flinch = true;
    co_await engine::wait(seconds);
    flinch = false;
}
