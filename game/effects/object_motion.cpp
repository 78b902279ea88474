// Object motion and one-shot effects: shaking, spinning, bobbing, effects
// spawned by racers, knock sounds, timed removal, and the small fx family.
#include "engine/animation/clip_player.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/services/application.h"
#include "engine/ui/accessibility.h"
#include "game/effects/destroy_object_c.h"
#include "game/effects/frame.h"
#include "game/effects/fx.h"
#include "game/effects/ground_rotate.h"
#include "game/effects/particles_activator.h"
#include "game/effects/play_animation.h"
#include "game/effects/play_sound_on_hit.h"
#include "game/effects/rotate_object_c.h"
#include "game/effects/shake_object.h"
#include "game/effects/up_down_object_c.h"

using namespace engine;

// ---- ShakeObject ------------------------------------------------------------------

void ShakeObject::Shake() {
    if (Accessibility::reducedMotion()) return; // the player asked for a steady view
    // The pose at this moment becomes the centre of the jitter. update() offsets from it, not from
    // the previous frame's result, so the offsets do not add up. A restart in mid-shake centres on
    // the pose as jittered by then.
    originRotation = transform().rotation();
    StartShake = true;
    temp_shake_intensity = shake_intensity;
    currentTime = 0.0f;
}

void ShakeObject::onEnable() {
    if (ShakeOnEnable) Shake();
}

void ShakeObject::receive(std::string_view message) {
    if (message == "Shake") Shake();
}

void ShakeObject::update() {
    // StartShake stays true once a shake is over; what stops it is the intensity running out or
    // the time reaching ShakeDuration, whichever comes first. With the defaults, 0.3 lost at 0.002
    // a frame lasts about 150 frames, some 2.5 seconds at 60 frames per second, so the 5-second
    // limit is not reached.
    if (!StartShake || !(temp_shake_intensity > 0.0f) || !(currentTime < ShakeDuration)) return;
    const float k = temp_shake_intensity;
    // Four independent draws, one per quaternion component; the transform
    // normalises the jittered quaternion back into a rotation.
    const float r1 = Random::effects().range(-k, k), r2 = Random::effects().range(-k, k);
    const float r3 = Random::effects().range(-k, k), r4 = Random::effects().range(-k, k);
    const Quat& o = originRotation;
    transform().setRotation(
        Quat(o.w + r4 * 0.1f, o.x + r1 * 0.1f, o.y + r2 * 0.1f, o.z + r3 * 0.1f));
    temp_shake_intensity -= shake_decay; // per frame, not per second
    currentTime += Time::deltaTime();
}

// ---- RotateObjectC, UpDownObjectC, GroundRotate -------------------------------------

void RotateObjectC::update() {
    transform().rotate(Vec3(rotateX, rotateY, rotateZ) * Time::deltaTime(), Space::Self);
}

void UpDownObjectC::update() {
    const float dt = Time::deltaTime();
    transform().translate(Vec3(moveX, moveY, moveZ) * dt, Space::Self);
    // With a duration of 1 and frames of 0.25 s, wait reaches 1 after four moves, and the fifth
    // move is followed by the flip: 1.25 s of travel. The flipping frame adds nothing to wait, so
    // at a steady frame rate the legs are equally long and the object comes back to where it
    // began.
    if (wait >= duration) {
        moveX = -moveX;
        moveY = -moveY;
        moveZ = -moveZ;
        wait = 0.0f;
    } else {
        wait += dt;
    }
}

void GroundRotate::start() {
    localTransform = &transform();
}

void GroundRotate::update() {
    // Turning about the world's up axis, not the object's own, keeps the turn level even if the
    // object is tilted.
    if (localTransform) localTransform->rotate(kUp, 5.0f * Time::deltaTime(), Space::World);
}

// ---- ParticlesActivator, PlaySoundOnHit ---------------------------------------------

void ParticlesActivator::onTriggerEnter(Collider& other) {
    if (!EffectParticles) return;
    const GameObject& root = other.transform().root().gameObject();
    if (!root.compareTag("Player") && !root.compareTag("Opponent")) return;
    // The copy takes its place from the collider but its rotation from the template, so the effect
    // stands the same way whichever way the racer faces.
    instantiate(EffectParticles, other.transform().position(), EffectParticles.rotation);
}

void PlaySoundOnHit::start() {
    // An object without a parent leaves the reference unset, and onCollisionEnter() then returns
    // at its first test.
    if (Transform* parent = transform().parent())
        ParentAudioSource = Ref<AudioSource>(parent->gameObject().getComponent<AudioSource>());
}

void PlaySoundOnHit::onCollisionEnter(const Collision& collision) {
    AudioSource* source = ParentAudioSource.get();
    if (!source || !collision.collider) return;
    if (!collision.transform().root().gameObject().compareTag("Player")) return;
    if (!source->isPlaying()) source->play();
}

// ---- DestroyObjectC -------------------------------------------------------------------

void DestroyObjectC::start() {
    if (!DestroyEffect) {
        destroy(gameObject(), duration);
        return;
    }
    startSequence(partWithEffect());
}

// Takes 9 seconds in all: the effect appears at 3, the box collider goes off at 6, and the object
// is removed at 9. `duration` plays no part on this path.
Sequence DestroyObjectC::partWithEffect() {
    co_await wait(3.0f);
    instantiate(DestroyEffect, transform().position(), DestroyEffect.rotation);
    co_await wait(3.0f);
    if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
    destroy(gameObject(), 3.0f);
}

// ---- playAnimation, Frame ---------------------------------------------------------------

void playAnimation::start() {
    anim = Ref<Animator>(getComponent<Animator>());
}

void playAnimation::update() {
    if (Animator* a = anim.get()) a->play(kState);
}

void Frame::start() {
    // The target holds for the whole program, not just for this object.
    Application::setTargetFrameRate(kFramesPerSecond);
}

// ---- the fx family --------------------------------------------------------------------

void FxBase::awake() {
    cached_ = &transform();
}

void FxFlyOutEnd::FlyOutEnded() {
    if (GameObject* g = animatedObject.get())
        if (auto* clips = g->getComponent<ClipPlayer>()) clips->play();
    // Removal is scheduled whether or not there was a clip to play, and it takes this object, not
    // animatedObject.
    destroy(gameObject(), 2.0f);
}

void FxMoveBy::update() {
    if (Transform* t = cachedTransform()) t->translate(moveby * Time::deltaTime(), Space::Self);
}

void FxRotate::update() {
    if (Transform* t = cachedTransform()) t->rotate(rotation * Time::deltaTime(), Space::Self);
}
