/*
 * Counts the shot's wait down each frame, turns a key press or a stored button request into at
 * most one shot, and makes a slash on the frame a swing begins. Both objects are signed right
 * after they are created, which is how they learn their shooter and damage.
 */
#include "game/onfoot/attack_skills_c.h"

#include "engine/input/virtual_input.h"
#include "game/kit/character_attack_c.h"
#include "game/kit/character_status_c.h"
#include "game/kit/projectile_status_c.h"
#include "game/kit/walker_gait.h"
#include "game/onfoot/global_condition_c.h"

using namespace engine;

namespace {
void signedBy(GameObject& projectile, GameObject& shooter, int damage) {
    if (auto* status = projectile.getComponent<ProjectileStatusC>()) {
        status->shooter = Ref<GameObject>(shooter);
        status->shooterTag = shooter.tag();
        status->totalDamage = damage;
    }
}
} // namespace

bool AttackSkillsC::shoot() {
    // Ready at zero or below. A refused shot returns before the clock is set, so it costs no
    // cooldown.
    if (!shot || clock_ > 0.0f) return false;
    const auto* status = getComponent<CharacterStatusC>();
    if (status && (status->dead || status->freeze)) return false;
    clock_ = cooldown;
    const Vec3 from =
        transform().position() + transform().forward() * 0.8f + Vec3(0, shotHeight, 0);
    GameObject& p = instantiate(shot, from, transform().rotation());
    // Without a status atk counts as 10, so the default factor of 2 gives 20 damage.
    signedBy(p, gameObject(), (status ? status->atk : 10) * shotDamageFactor);
    if (auto* gait = getComponent<WalkerGait>()) gait->shot(); // the arm points
    return true;
}

void AttackSkillsC::update() {
    clock_ -= Time::deltaTime();
    // The cooldown above keeps running through a freeze.
    if (GlobalConditionC::freezePlayer || GlobalConditionC::freezeAll) return;
    if (shotRequested_ || VirtualInput::getKeyDown(KeyCode::G) ||
        VirtualInput::getKeyDown(KeyCode::JoystickButton9))
        shoot();
    // Cleared even when shoot() refused, so a request made during the cooldown is dropped, not
    // queued.
    shotRequested_ = false;
    // A slash with every swing as it starts; the swing itself deals the damage.
    const auto* attack = getComponent<CharacterAttackC>();
    const bool casting = attack && attack->isCasting;
    // Comparing with the last frame gives one slash per swing, however long isCasting stays true.
    if (casting && !wasCasting_ && slash) {
        GameObject& s = instantiate(
            slash, transform().position() + transform().forward() * 1.4f + Vec3(0, 1.0f, 0),
            transform().rotation());
        signedBy(s, gameObject(), 0);
    }
    wasCasting_ = casting;
}
