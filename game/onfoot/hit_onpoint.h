#pragma once
// The targeted attack: tap (or click) an enemy and the rider rushes at it,
// the view cuts to an attack camera circling in slow motion, the hit lands
// with its effect and sound, and the enemy dies for bonus points. Each
// attack spends one of the attacks kept under "Atk". While the race is paused
// nothing is picked and a rush under way waits.
//
// installDeathRules() gives every character's death this game's
// consequences: the player's death loses the race, an enemy's pays a score.

#include <memory>
#include <optional>

#include "engine/core/engine.h"
#include "engine/physics/collision.h"
#include "engine/ui/text.h"

namespace engine {
class Animator;
class AudioClip;
} // namespace engine
class QuestManager;

class HitOnpoint : public engine::Component {
  public:
    // ---- configuration ----
    bool GetTarget = true;                    // picking is armed; cleared when an attack starts
    engine::Ref<engine::GameObject> OtherCam; // the attack camera, off outside an attack
    engine::ObjectTemplate HitParticles;
    std::shared_ptr<const engine::AudioClip> atkSound;
    engine::Ref<engine::Text> AttackLeftText;

    // ---- state ----
    engine::Ref<engine::Animator> anim;
    bool Attack = false; // the rush is under way
    engine::RaycastHit hit;
    engine::Ref<engine::GameObject> MainCam;
    int AttackLeft = 0;
    int Kills = 0; // enemies this attack has finished
    engine::Ref<QuestManager> QM;

    void start() override;
    void update() override;

    // Arms picking again when attacks are left; the finishing sequence does
    // this at its end, so one race can use every attack the player has.
    void Rearm();

  private:
    // Where a tap came down this frame: touch 0 as it began, else (no finger
    // down) a left click off the interface.
    static std::optional<engine::Vec2> tapThisFrame();
    engine::Sequence waitForAtatck();
    engine::GameObject* targetObject() const;
    void showGameButtons(bool on);
    void setBool(const char* name, bool value);

    engine::Ref<engine::GameObject> target_;
};

// The game's consequences of a death, for CharacterStatusC (idempotent).
void installDeathRules();
