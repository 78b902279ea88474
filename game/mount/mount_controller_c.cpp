/*
 * Drives a ridden mount: each update() turns input into speed, facing and animation and hands the
 * motor a direction, while work that takes time runs in sequences beside it. GetOn() and GetOff()
 * set onRiding at once and hold freeze until their sequences end; update() stops the motor while
 * freeze is set. Trigger volumes lead through triggerEntry() to pickups, lap counting and
 * GameEnd(), which finally disables the component. The live speed sits in the motor, not here.
 * Objects needed after a wait are looked up again, since they may have been destroyed meanwhile.
 */
#include "game/mount/mount_controller_c.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/input/haptics.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/character_motor.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/follow_camera_c.h"
#include "game/onfoot/global_condition_c.h"
#include "game/onfoot/switch_aim_mode_c.h"
#include "game/race/quest_manager.h"

using namespace engine;

namespace {
// Normalising something this short gives zero, as the riding rules want.
Vec3 normalizedOrZero(const Vec3& v) {
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : Vec3(0.0f);
}
bool tagged(const GameObject& g, std::string_view tag) {
    return g.compareTag(tag);
}
// The speed keys step the speed per frame, and the steps add up in floats:
// forty steps of 0.15 from 9 fall a hair short of 15, and twenty of 0.1 from
// 6 end a hair above 4, which would cost a frame more at top speed and one
// step too many below the easy speed. A speed this close to a limit is at it.
constexpr float kSpeedRounding = 1e-3f;
} // namespace

void MountControllerC::awake() {
    // With several mounts in a scene the last to wake holds ins, which is why onDestroy() clears
    // it only if it still points here.
    ins = Ref<MountControllerC>(this);
    becomeRiding();
}

void MountControllerC::onDestroy() {
    if (ins.get() == this) ins.reset();
    stopRiding();
    // A mount that goes with its rider seated (a gate to another scene, a
    // scene left on horseback) lets the rider go: nothing else would ever
    // clear the world flag, and every walking player after it would stand.
    if (player && (onRiding || freeze)) GlobalConditionC::freezePlayer = false;
}

// The motor's forward limit is the live speed; runSpeed answers only while there is no motor, as
// before start().
float MountControllerC::speed() const {
    const CharacterMotor* m = motor.get();
    return m ? m->maxForwardSpeed : runSpeed;
}

// Both limits move together so a sideways share doesn't change the pace. Without a motor the value
// is dropped.
void MountControllerC::setSpeed(float s) {
    if (CharacterMotor* m = motor.get()) {
        m->maxForwardSpeed = s;
        m->maxSidewaysSpeed = s;
    }
}

void MountControllerC::setAnimatorBool(const char* name, bool value) {
    if (Animator* a = RacerAnimator.get()) a->setBool(name, value);
}

void MountControllerC::start() {
    // The default model has to be in place before the animator is looked up on it.
    if (!mainModel) mainModel = Ref<GameObject>(gameObject());
    if (!RacerAnimator && useGraph)
        if (GameObject* model = mainModel.get())
            RacerAnimator = Ref<Animator>(model->getComponent<Animator>());
    motor = Ref<CharacterMotor>(getComponent<CharacterMotor>());
    Stamina = MaxStamina;
    QM = QuestManager::ins;
    setSpeed(runSpeed);
    controller = Ref<CharacterController>(getComponent<CharacterController>());
    source_ = Ref<AudioSource>(getComponent<AudioSource>());
}

void MountControllerC::update() {
    CharacterMotor* m = motor.get();
    // 1. Frozen.
    if (GlobalConditionC::freezeAll || freeze) {
        // The motor's input keeps the last direction written to it, so a frozen mount would run on
        // without this.
        if (m) m->inputMoveDirection = Vec3(0.0f);
        return;
    }
    // 2. Nothing before the go signal, nothing while paused.
    if (Time::timeScale() == 0.0f || !StartRace) return;
    const float dt = Time::deltaTime();

    // 3. Boost clock.
    if (boost) {
        // A boost taken while one is running leaves this clock alone, so it doesn't lengthen the
        // hold.
        boostCurrentTime += dt;
        if (boostCurrentTime >= boostTime) {
            boost = false;
            setAnimatorBool("Faster", false);
            boostCurrentTime = 0.0f;
        }
    }
    // 4. Motor jump input; 5. jump start.
    const float jumpAxis = VirtualInput::getAxis("Jump");
    if (m && m->jumpingEnabled) m->inputJump = jumpAxis > 0.0f;
    if (jumpAxis != 0.0f && !inAir) {
        if (Animator* a = RacerAnimator.get()) a->play("Jump");
        // startJump() sets inAir, so a held jump key starts one jump and not one per frame.
        startSequence(startJump());
    }
    // 6. Only with a rider on.
    if (!onRiding) return;

    // 7. Steering.
    moveHorizontal = VirtualInput::getAxisRaw("Horizontal") == 0.0f
                         ? 0.0f
                         : VirtualInput::getAxis("Horizontal") * 0.4f;

    // 8. Speed keys: the first rule that applies.
    float s = speed();
    if (VirtualInput::getKeyUp(KeyCode::P) && !boost) {
        setAnimatorBool("Faster", false);
        // trigger stays set, so step 11 won't switch the effect on again while the speed is still
        // above its threshold.
        if (GameObject* p = speedParticles.get()) p->setActive(false);
    } else if (VirtualInput::getKey(KeyCode::P) && Stamina > 10.0f) {
        setAnimatorBool("Faster", true);
        // Two a second: from 30 down to 10 takes ten seconds. At 10 the key stops counting and the
        // later rules apply, even with P still held.
        Stamina -= 2.0f * dt;
        s += 0.15f; // per frame, as the mount always did
        if (s >= MaxRunSpeed - kSpeedRounding) s = MaxRunSpeed;
        setSpeed(s);
    } else if (VirtualInput::getKey(KeyCode::E)) {
        setAnimatorBool("Faster", false);
        setAnimatorBool("run", false);
        // The limit is tested before the step, so the speed can settle a little under it: with an
        // EasySpeed of 4, 4.05 becomes 3.95.
        if (s > EasySpeed + kSpeedRounding) setSpeed(s - 0.1f);
    } else if (VirtualInput::getKeyUp(KeyCode::E)) {
        setAnimatorBool("run", true);
    } else if (s != runSpeed && !boost) {
        // Each frame takes off half the gap times dt: at 60 frames a second, going from 15 back to
        // 9 starts with a step of 0.05.
        const float t = std::clamp(dt * 0.5f, 0.0f, 1.0f);
        setSpeed(s + (runSpeed - s) * t);
    }
    // 9. Boost holds the top speed.
    if (boost && speed() < MaxRunSpeed) {
        // This undoes what the E rule took off above, so easing off doesn't slow the mount during
        // a boost.
        setAnimatorBool("Faster", true);
        setSpeed(MaxRunSpeed);
    }
    // 10. Stamina comes back while P is not held.
    if (Stamina < MaxStamina && !VirtualInput::getKey(KeyCode::P) && !boost)
        Stamina = std::min(MaxStamina, Stamina + 4.0f * dt);
    // 11. Speed effect.
    const float threshold = MaxRunSpeed - 3.0f;
    if ((speed() >= threshold && !trigger) || boost) {
        if (GameObject* p = speedParticles.get()) p->setActive(true);
        trigger = true;
    } else if (speed() < threshold && trigger) {
        if (GameObject* p = speedParticles.get()) p->setActive(false);
        trigger = false;
    }
    // 12. The sideways share of the move stays within ±0.5, however it was set.
    moveHorizontal = std::clamp(moveHorizontal, -0.5f, 0.5f);

    // 13. Direction, taken afresh from the riding camera every frame.
    Camera* cam = Camera::main();
    // Once GameEnd() has switched to OtherCam the direction is left as it was, so the mount runs
    // on the way it was going.
    const bool finishCam = OtherCam && OtherCam->activeInHierarchy();
    if (cam && !finishCam) {
        Vec3 forward = cam->transform().forward();
        forward.y = 0.0f;
        forward = normalizedOrZero(forward);
        // A quarter turn on the flat: forward (0, 0, 1) gives right (1, 0, 0).
        const Vec3 right(forward.z, 0.0f, -forward.x);
        // With moveVertical at 1 and a full 0.4 sideways, the heading is about 22 degrees off the
        // camera's. Normalising leaves the pace to the motor's limits.
        const Vec3 move = normalizedOrZero(moveHorizontal * right + moveVertical * forward);
        // A camera looking straight down leaves no flat forward, so move is zero and there is
        // nothing to turn to.
        if ((moveHorizontal != 0.0f || moveVertical != 0.0f) && move != Vec3(0.0f))
            transform().setRotation(lookRotation(move));
        if ((moveVertical != 0.0f || moveHorizontal != 0.0f) && walkingSound)
            if (AudioSource* source = source_.get(); source && !source->isPlaying()) {
                source->setClip(walkingSound);
                source->play();
            }
        if (m) m->inputMoveDirection = move;
    }

    // 14. Animation.
    if (useGraph) {
        // This has the last word on "run" in graph mode, overwriting what the E rules set in step
        // 8.
        const bool run = VirtualInput::getAxis("Horizontal") != 0.0f ||
                         (moveVertical != 0.0f && !VirtualInput::getKey(KeyCode::E));
        setAnimatorBool("run", run);
    } else if (GameObject* model = mainModel.get()) {
        if (auto* clips = model->getComponent<ClipPlayer>()) {
            const bool moving = VirtualInput::getAxis("Horizontal") != 0.0f ||
                                VirtualInput::getAxis("Vertical") != 0.0f;
            const std::string& clip =
                moving ? legacyAnimationSet.movingAnimation : legacyAnimationSet.idleAnimation;
            if (!clip.empty()) clips->crossFade(clip);
        }
    }
}

Sequence MountControllerC::startJump() {
    // inAir lasts a fixed two seconds and is no ground test; obstacle contacts and new jumps go by
    // it.
    inAir = true;
    co_await engine::wait(2.0f);
    inAir = false;
    engine::Haptics::rumble(0.35f, 0.12f); // the landing
}

// ---- contacts ----------------------------------------------------------------------

void MountControllerC::onControllerColliderHit(const ControllerHit& hit) {
    Collider* other = hit.collider;
    CharacterController* self = controller.get();
    if (!other || !self) return;
    const GameObject& g = other->gameObject();
    const bool obstacle = tagged(g, "Obstacle") || tagged(g, "Rod");
    if (obstacle && inAir) {
        // The mount passes through the obstacle it is jumping.
        Physics::ignoreCollision(*self, *other, true);
        // The obstacle has to be solid again for the next lap, so an ignored contact starts a
        // timer to restore it.
        startSequence(ResetCollision(Ref<Collider>(other)));
    } else if (!obstacle && !tagged(g, "Coin") && !tagged(g, "Boost")) {
        Physics::ignoreCollision(*self, *other, false);
    }
}

namespace {
// The track's pickups differ only in these values, so one path takes them
// all. A coin is counted the moment it is taken, a boost only once its points
// have shown: the race counters have always worked that way.
struct Pickup {
    const char* tag;
    // Pointers to members let a row name the counter and effect to use; triggerEntry() applies
    // them to the live quest manager.
    int QuestManager::*count;             // the race counter it raises
    ObjectTemplate QuestManager::*effect; // the burst shown where it was taken
    float effectSeconds;                  // how long the burst lives
    const char* pointsText;               // shown in the floating text
    bool countedAfterText;                // counted after the text, not at pickup
    bool startsBoost;                     // holds the top speed for a while
};
// The fields must be named in the order Pickup declares them. The tag decides which row a volume
// gets, and the first match wins.
constexpr Pickup kPickups[] = {
    {.tag = "Coin",
     .count = &QuestManager::CoinsCollected,
     .effect = &QuestManager::CoinHitEffect,
     .effectSeconds = 2.0f,
     .pointsText = "+ 25",
     .countedAfterText = false,
     .startsBoost = false},
    {.tag = "Boost",
     .count = &QuestManager::BoostsCollected,
     .effect = &QuestManager::BoostHitEffect,
     .effectSeconds = 1.0f,
     .pointsText = "+ 50",
     .countedAfterText = true,
     .startsBoost = true},
};
constexpr float kPickupRespawnSeconds = 10.0f;

const Pickup* pickupTagged(const GameObject& volume) {
    for (const Pickup& p : kPickups)
        if (volume.compareTag(p.tag)) return &p;
    return nullptr;
}
} // namespace

Sequence MountControllerC::ResetCollision(Ref<Collider> hit) {
    co_await engine::wait(1.25f);
    if (Collider* other = hit.get())
        if (CharacterController* self = controller.get())
            Physics::ignoreCollision(*self, *other, false);
}

// Runs as a sequence because a pickup waits more than ten seconds before it comes back.
void MountControllerC::onTriggerEnter(Collider& other) {
    startSequence(triggerEntry(Ref<Collider>(&other)));
}

Sequence MountControllerC::floatingText(const char* text) {
    QuestManager* qm = QM.get();
    Text* floating = qm ? qm->FloatingText.get() : nullptr;
    if (!floating) co_return;
    Ref<Text> keep(floating);
    // One text serves all pickups: if it is still up, it blinks off for 0.1 s so that a second
    // award reads as new.
    if (floating->gameObject().activeSelf()) {
        floating->gameObject().setActive(false);
        co_await engine::wait(0.1f);
    }
    // The label can vanish during either wait, so keep is tested again after each.
    if (!keep) co_return;
    keep->setText(text);
    keep->gameObject().setActive(true);
    co_await engine::wait(1.0f);
    if (keep) keep->gameObject().setActive(false);
}

Sequence MountControllerC::triggerEntry(Ref<Collider> volume) {
    Collider* v = volume.get();
    QuestManager* qm = QM.get();
    if (!v || !qm) co_return;
    // Held for the respawn, many seconds later, when the collider pointer may no longer be valid.
    Ref<GameObject> vObject(v->gameObject());
    // After the finish OtherCam is active, so crossing the line again changes nothing.
    const bool finishCam = OtherCam && OtherCam->activeInHierarchy();

    if (v->gameObject().compareTag("FinishLine") && !finishCam && StartRace) {
        // CurrentLap counts down: from 3, two crossings make it 2 and then 1, and the third ends
        // the race. At zero or less the level's jump targets decide at the first crossing.
        if (qm->CurrentLap <= 0) {
            const RaceLevels& L = qm->level();
            const bool won =
                qm->jumpCount >= L.ObstaclesToJumps && qm->excellentCount >= L.ExcellentsToAchieve;
            startSequence(GameEnd(won));
        } else if (qm->CurrentLap == 1) {
            // Raised before GameEnd(), which reads it: from 0 it becomes 1 and passes, from 2 it
            // becomes 3 and fails. The false handed on isn't a defeat by itself.
            qm->ArrivedAtPosition += 1;
            startSequence(GameEnd(false));
        } else {
            qm->CurrentLap -= 1;
            qm->ResetObstacles();
            qm->UpdateStatus();
        }
    } else if (const Pickup* pickup = pickupTagged(v->gameObject())) {
        if (pickup->startsBoost) boost = true;
        const ObjectTemplate& effect = qm->*pickup->effect;
        if (effect) {
            GameObject& fx = instantiate(effect, v->transform().position(), effect.rotation);
            fx.transform().setParent(&transform(), true);
            destroy(fx, pickup->effectSeconds);
        }
        // Switched off before the first wait so the pickup can't be taken twice.
        v->gameObject().setActive(false);
        if (!pickup->countedAfterText) qm->*pickup->count += 1;
        co_await floatingText(pickup->pointsText);
        if (!(qm = QM.get())) co_return;
        if (pickup->countedAfterText) qm->*pickup->count += 1;
        qm->UpdateStatus();
        // Pickups come back for the next lap, but not on the last one.
        if (qm->CurrentLap >= 2) {
            // With the second the text takes, the pickup is back about eleven seconds after it was
            // taken.
            co_await engine::wait(kPickupRespawnSeconds);
            if (GameObject* g = vObject.get()) g->setActive(true);
        }
    }
}

Sequence MountControllerC::GameEnd(bool isWin) {
    finished = true;
    if (GameObject* c = MainCam.get()) c->setActive(false);
    if (GameObject* c = OtherCam.get()) c->setActive(true);
    Time::setTimeScale(kFinishTimeScale);
    QuestManager* qm = QM.get();
    // First and second place pass, as does a win by the level's targets.
    const bool passed = isWin || (qm && (qm->ArrivedAtPosition == 1 || qm->ArrivedAtPosition == 2));
    if (passed) {
        co_await engine::wait(1.0f);
        if (Animator* a = RacerAnimator.get()) a->play("Jump");
        if ((qm = QM.get())) startSequence(qm->wait(0.5f));
        co_await engine::wait(1.0f);
    } else {
        if (qm) qm->QuestFail();
        co_await engine::wait(1.0f);
    }
    setAnimatorBool("run", false);
    setAnimatorBool("Faster", false);
    if (Animator* a = RacerAnimator.get()) a->setTrigger("End");
    if (CharacterMotor* m = motor.get()) m->setEnabled(false);
    // update() has to keep running through the waits above, so this comes last. BotRider sees the
    // disabled mount and releases its input.
    setEnabled(false);
}

// ---- a rider getting on and off ----------------------------------------------------

namespace {
FollowCameraC* followCamera() {
    GameObject* cam = findWithTag("MainCamera");
    return cam ? cam->getComponent<FollowCameraC>() : nullptr;
}
// Falls back to the rider itself, so callers get an object without testing for null.
GameObject* riderModel(GameObject& rider) {
    auto* attack = rider.getComponent<CharacterAttackC>();
    return attack && attack->mainModel ? attack->mainModel.get() : &rider;
}
void setRiderMotor(GameObject* rider, bool on) {
    if (rider)
        if (auto* m = rider->getComponent<CharacterMotor>()) m->setEnabled(on);
}
} // namespace

void MountControllerC::receive(std::string_view message) {
    if (message == "DestroySelf")
        DestroySelf();
    else if (message == "Deactivate")
        Deactivate();
}

Collider* MountControllerC::riderCollider() const {
    GameObject* rider = player.get();
    return rider ? rider->getComponent<Collider>() : nullptr;
}

void MountControllerC::setDownBeside(GameObject& rider) const {
    // Let go in the saddle, the rider would drop into the mount's back and
    // stand inside it. A rider gets off on the mount's left, or on its right
    // when something stands in the way there; with both sides blocked the
    // rider comes down where the saddle is, as before.
    const CharacterController* self = controller.get();
    const auto* own = rider.getComponent<CharacterController>();
    if (!self || !own) return;
    const Transform& t = transform();
    // Both radii and a gap: 0.5 and 0.3 give 0.95 m from centre to centre.
    const float reach = self->radius() + own->radius() + 0.15f;
    for (const float side : {-1.0f, 1.0f}) {
        const Vec3 out = t.right() * side;
        const Vec3 from = t.position() + Vec3(0.0f, self->height() * 0.35f, 0.0f);
        // The ray starts just outside the mount's own capsule and reaches past the rider's far
        // side: with radii of 0.5 and 0.3 it runs from 0.55 to 1.8 m, while the rider would end at
        // 1.25.
        const RaycastHit hit =
            Physics::raycast(from + out * (self->radius() + 0.05f), out, reach + own->radius());
        if (hit && hit.collider.get() != own) continue;
        rider.transform().setPosition(t.position() + out * reach);
        return;
    }
}

void MountControllerC::retargetCamera(GameObject* to) {
    if (!cameraChangeTarget) return;
    // SetCameraMode() can aim the camera at the mount, so the real target has to be set after it.
    SetCameraMode();
    if (FollowCameraC* follow = followCamera(); follow && to) {
        follow->target = Ref<GameObject>(*to);
        follow->snapBehind();
    }
}

void MountControllerC::GetOn(GameObject& pl) {
    if (onRiding) return;
    player = Ref<GameObject>(pl);
    auto* attack = pl.getComponent<CharacterAttackC>();
    // Kept for the whole ride, so getting off uses the same animation system as getting on.
    playerGraph = attack && attack->useGraph;
    onRiding = true;
    // Contacts go off before the rider is moved into the saddle, or the two capsules would push
    // against each other.
    if (Collider* rider = riderCollider())
        if (CharacterController* self = controller.get())
            Physics::ignoreCollision(*self, *rider, true);
    if (GameObject* at = getOnPosition.get()) {
        pl.transform().setPosition(at->transform().position());
        pl.transform().setRotation(at->transform().rotation());
    }
    Transform& seat = mountPoint ? mountPoint->transform() : transform();
    pl.transform().setParent(&seat, true);
    // Stays set for the whole ride; GetOffAnim(), Deactivate() or onDestroy() clears it.
    GlobalConditionC::freezePlayer = true;
    setRiderMotor(&pl, false);
    freeze = true;
    startSequence(GetOnAnim());
}

Sequence MountControllerC::GetOnAnim() {
    GameObject* rider = player.get();
    if (!rider) co_return;
    GameObject* model = riderModel(*rider);
    if (playerGraph) {
        if (auto* a = model->getComponent<Animator>()) {
            a->setTrigger("riding");
            a->advance(0.0f); // the clip the trigger starts is the one to wait for
            co_await engine::wait(a->currentStateLength());
        }
    } else if (auto* clips = model->getComponent<ClipPlayer>()) {
        const std::string& on = legacyAnimationSet.getOnAnimation;
        const std::string& riding = legacyAnimationSet.ridingAnimation;
        // A missing clip leaves the length at zero, so the sequence goes on without a real wait.
        float length = 0.0f;
        if (AnimationState* st = clips->state(on)) {
            st->layer = 2;
            length = st->length();
        }
        clips->play(on);
        co_await engine::wait(length);
        if ((clips = (player ? riderModel(*player.get())->getComponent<ClipPlayer>() : nullptr))) {
            clips->stop(on);
            if (AnimationState* st = clips->state(riding)) st->layer = 2;
            clips->play(riding);
        }
    }
    // The camera moves to the mount only once the rider sits, and steering, which follows the
    // camera, is let go with the next line.
    retargetCamera(&gameObject());
    freeze = false;
}

void MountControllerC::GetOff() {
    // From here the mount takes no steering, though freeze keeps nearest() from offering it until
    // the rider is down.
    onRiding = false;
    if (useGraph) {
        setAnimatorBool("run", false);
    } else if (GameObject* model = mainModel.get()) {
        if (auto* clips = model->getComponent<ClipPlayer>();
            clips && !legacyAnimationSet.idleAnimation.empty())
            clips->crossFade(legacyAnimationSet.idleAnimation);
    }
    setRiderMotor(player.get(), true);
    freeze = true;
    startSequence(GetOffAnim());
}

Sequence MountControllerC::GetOffAnim() {
    if (GameObject* rider = player.get()) {
        GameObject* model = riderModel(*rider);
        if (playerGraph) {
            if (auto* a = model->getComponent<Animator>()) {
                a->setTrigger("getoff");
                a->advance(0.0f);
                co_await engine::wait(a->currentStateLength());
            }
        } else if (auto* clips = model->getComponent<ClipPlayer>()) {
            const std::string& off = legacyAnimationSet.getOffAnimation;
            clips->stop(legacyAnimationSet.ridingAnimation);
            float length = 0.0f;
            if (AnimationState* st = clips->state(off)) {
                st->layer = 2;
                length = st->length();
            }
            clips->play(off);
            co_await engine::wait(length);
            if (player)
                if (auto* c = riderModel(*player.get())->getComponent<ClipPlayer>()) c->stop(off);
        }
    }
    if (GameObject* rider = player.get()) {
        // Off the seat first, so the rider no longer moves with the mount once set down.
        rider->transform().setParent(nullptr, true);
        setDownBeside(*rider);
    }
    // Collisions return a moment after the rider has been moved, not while the two still overlap
    // in the saddle.
    co_await engine::wait(0.12f);
    if (Collider* rider = riderCollider())
        if (CharacterController* self = controller.get())
            Physics::ignoreCollision(*self, *rider, false);
    retargetCamera(player.get());
    // Both flags fall last: MountActivator takes them together as the sign that the dismount is
    // over.
    freeze = false;
    GlobalConditionC::freezePlayer = false;
}

// Does the dismount in one go, without waits, because the mount is destroyed at the end and could
// not see a longer sequence through.
void MountControllerC::Deactivate() {
    onRiding = false;
    GameObject* rider = player.get();
    setRiderMotor(rider, true);
    // As a child of the seat the rider would go with the mount when it is destroyed.
    if (rider) rider->transform().setParent(nullptr, true);
    retargetCamera(rider);
    if (rider) {
        GameObject* model = riderModel(*rider);
        if (playerGraph) {
            if (auto* a = model->getComponent<Animator>()) a->setTrigger("getoff");
        } else if (auto* clips = model->getComponent<ClipPlayer>()) {
            clips->stop(legacyAnimationSet.ridingAnimation);
        }
    }
    freeze = false;
    GlobalConditionC::freezePlayer = false;
    destroy(gameObject());
}

void MountControllerC::DestroySelf() {
    // A ridden mount ignores this message; Deactivate() is the one that lets a rider go first.
    if (!onRiding) destroy(gameObject());
}

void MountControllerC::SetCameraMode() {
    GameObject* rider = player.get();
    auto* aim = rider ? rider->getComponent<SwitchAimModeC>() : nullptr;
    // For riders without SwitchAimModeC the height and lock-on stay as they are; retargetCamera()
    // still sets the target.
    if (!aim) return;
    if (auto* attack = rider->getComponent<CharacterAttackC>()) attack->aimType = AimType::Normal;
    if (FollowCameraC* follow = followCamera()) {
        follow->target = Ref<GameObject>(gameObject());
        follow->targetHeight = aim->targetHeightNormal;
        follow->lockOn = false;
    }
}

void MountControllerC::GoBack() {
    loadScene("Start");
}
