#pragma once
// The player's racer: a mount with its jockey, moved by a character motor and
// fed by the virtual input. It runs forward on its own at a cruising speed;
// the player steers, speeds up with stamina (P), eases off (E) and jumps.

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "game/race/race_rider.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class CharacterController;
class CharacterMotor;
class Collider;
} // namespace engine
class QuestManager;

// The mount's named clips on the legacy clip player.
struct MountLegacyC {
    std::string idleAnimation;
    std::string movingAnimation;
    std::string getOnAnimation;
    std::string getOffAnimation;
    std::string ridingAnimation;
};

class MountControllerC : public RaceRider {
  public:
    static inline engine::Ref<MountControllerC> ins;

    // ---- configuration ----
    engine::Ref<engine::GameObject> mainModel;
    engine::Ref<engine::GameObject> speedParticles;
    engine::Ref<engine::GameObject> MainCam;
    engine::Ref<engine::GameObject> OtherCam;
    float runSpeed = 9.0f;
    float EasySpeed = 9.0f;
    float MaxRunSpeed = 15.0f;
    float MaxStamina = 50.0f;
    engine::Ref<engine::GameObject> getOnPosition;
    engine::Ref<engine::GameObject> mountPoint;
    bool useGraph = false;
    std::shared_ptr<const engine::AudioClip> walkingSound;
    MountLegacyC legacyAnimationSet;
    engine::Ref<engine::Animator> RacerAnimator;
    bool cameraChangeTarget = true;

    // ---- state ----
    float Stamina = 50.0f;
    bool playerGraph = false;
    bool onRiding = true;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::CharacterMotor> motor;
    bool freeze = false;
    float moveHorizontal = 0.0f;
    float moveVertical = 1.0f;
    bool trigger = false;
    bool boost = false;
    static constexpr float boostTime = 5.0f;
    float boostCurrentTime = 0.0f;
    engine::Ref<engine::CharacterController> controller;
    engine::Ref<QuestManager> QM;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onControllerColliderHit(const engine::ControllerHit& hit) override;
    void onTriggerEnter(engine::Collider& other) override;
    void receive(std::string_view message) override;

    engine::Sequence startJump();
    engine::Sequence GameEnd(bool isWin);
    engine::Sequence ResetCollision(engine::Ref<engine::Collider> hit);

    // ---- a rider getting on and off (the stable yard) ----
    // Seats the walking player `pl` (ignored while someone rides).
    void GetOn(engine::GameObject& pl);
    // The rider gets off with the get-off animation.
    void GetOff();
    // Drops the rider at once and removes the mount (also the message "Deactivate").
    void Deactivate();
    // Removes the mount unless someone rides it (the message "DestroySelf").
    void DestroySelf();
    // The rider's aim and the follow camera back to normal, looking at the mount.
    void SetCameraMode();
    // Back to the stable yard.
    void GoBack();
    engine::Sequence GetOnAnim();
    engine::Sequence GetOffAnim();

    // The speed: both motor limits move together.
    float speed() const;
    void setSpeed(float s);

  private:
    engine::Sequence triggerEntry(engine::Ref<engine::Collider> volume);
    engine::Sequence floatingText(const char* text);
    void setAnimatorBool(const char* name, bool value);
    void retargetCamera(engine::GameObject* to);
    engine::Collider* riderCollider() const;
    // Puts the rider, just off the saddle, on the ground beside the mount.
    void setDownBeside(engine::GameObject& rider) const;

    engine::Ref<engine::AudioSource> source_; // plays the walking sound
};
