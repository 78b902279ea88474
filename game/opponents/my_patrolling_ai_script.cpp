/*
 * Alternates between standing and walking on a single timer. Each frame moves the animal first and
 * then compares the timer with the duration of its state; turn and stand make the change and
 * restart the timer. A collision calls turn directly, which also cuts a rest short.
 */
#include "game/opponents/my_patrolling_ai_script.h"

#include "engine/animation/clip_player.h"
#include "engine/core/random.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/onfoot/global_condition_c.h"

using namespace engine;

void MyPatrollingAIScript::start() {
    if (!mainModel) mainModel = Ref<GameObject>(gameObject());
    controller_ = Ref<CharacterController>(getComponent<CharacterController>());
    body_ = Ref<Rigidbody>(getComponent<Rigidbody>());
}

void MyPatrollingAIScript::crossFade(const std::string& clip) {
    if (clip.empty()) return;
    if (GameObject* m = mainModel.get())
        if (auto* clips = m->getComponent<ClipPlayer>()) clips->crossFade(clip, 0.2f);
}

void MyPatrollingAIScript::turn() {
    const Vec3 e = transform().eulerAngles();
    // Scenery: the heading draws from the effects' stream, never the race's.
    transform().setEulerAngles({e.x, static_cast<float>(Random::effects().range(45, 135)), e.z});
    crossFade(movingAnimation);
    wait = 0.0f;
    state = 1;
}

void MyPatrollingAIScript::stand() {
    crossFade(idleAnimation);
    wait = 0.0f;
    state = 0;
}

void MyPatrollingAIScript::update() {
    // stand runs again on every frozen frame, which holds the timer at zero, so a full
    // idleDuration passes after the thaw.
    if (freeze || GlobalConditionC::freezeAll) {
        stand();
        return;
    }
    const float dt = Time::deltaTime();
    if (state == 1) {
        const Vec3 step = transform().forward() * (speed * dt);
        // The controller is preferred to the rigidbody; with neither, the animal walks on the
        // spot.
        if (CharacterController* cc = controller_.get())
            cc->move(step);
        else if (Rigidbody* rb = body_.get())
            rb->movePosition(rb->position() + step);
    }
    if (wait >= idleDuration && state == 0) turn();
    if (wait >= moveDuration && state == 1) stand();
    wait += dt;
}

void MyPatrollingAIScript::onCollisionEnter(const Collision& collision) {
    const GameObject& other = collision.gameObject();
    // Both tests must hold: something named "Terrain" on another layer still causes a turn.
    if (other.name().find("Terrain") != std::string::npos && other.layer() == 0) return;
    turn();
}
