/*
 * Moves projectiles by writing their transforms, schedules their removal in start() and reacts to
 * trigger contacts filtered by tag or name. Values taken from a ProjectileStatusC are copied once,
 * in start(), so later changes to the source do not reach the copies. A projectile therefore ends
 * by its timer or by a contact, whichever comes first, and here only a contact spawns the hit
 * effect.
 */
#include "game/onfoot/projectiles.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/kit/character_status_c.h"
#include "game/kit/projectile_status_c.h"

using namespace engine;

namespace {
void spawnEffect(const ObjectTemplate& effect, const Transform& at) {
    if (effect) instantiate(effect, at.position(), at.rotation());
}
} // namespace

// ---- BulletShotC ------------------------------------------------------------------

void BulletShotC::start() {
    if (auto* status = getComponent<ProjectileStatusC>()) hitEffect = status->hitEffect;
    // update() writes the position itself, so the physics forces must not move the body as well.
    if (auto* body = getComponent<Rigidbody>()) body->setKinematic(true);
    destroy(gameObject(), duration);
}

void BulletShotC::update() {
    // With the defaults it covers 20 metres in its one second. The direction is not normalised, so
    // a longer vector also flies faster.
    transform().setPosition(transform().position() +
                            transform().rotation() * relativeDirection * Speed * Time::deltaTime());
}

void BulletShotC::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Enemy")) return;
    // The effect shows on the enemy, not where the projectile touched it.
    spawnEffect(hitEffect, other.transform());
    destroy(gameObject());
}

// ---- BulletSetParentC --------------------------------------------------------------

void BulletSetParentC::start() {
    auto* status = getComponent<ProjectileStatusC>();
    if (status) hitEffect = status->hitEffect;
    if (setRotation) transform().setEulerAngles(rotationSetTo);
    // Without a shooter it stays where it was created and simply lives out its duration.
    if (GameObject* shooter = status ? status->shooter.get() : nullptr) {
        transform().setParent(&shooter->transform(), true);
        const Vec3 p = transform().position();
        // Only the world z is replaced: a projectile at (1, 2, 5) with its shooter at z = 3 ends
        // at (1, 2, 3).
        transform().setPosition({p.x, p.y, shooter->transform().position().z});
    }
    destroy(gameObject(), duration);
}

void BulletSetParentC::onTriggerEnter(Collider& other) {
    if (penetrate || !other.gameObject().compareTag("Wall")) return;
    spawnEffect(hitEffect, transform());
    destroy(gameObject());
}

// ---- BulletChildGetDamageC ----------------------------------------------------------

void BulletChildGetDamageC::start() {
    GameObject* m = master.get();
    auto* from = m ? m->getComponent<ProjectileStatusC>() : nullptr;
    auto* to = getComponent<ProjectileStatusC>();
    if (!from || !to) return;
    to->totalDamage = from->totalDamage;
    to->shooterTag = from->shooterTag;
}

// ---- Bullet ------------------------------------------------------------------------

void Bullet::start() {
    destroy(gameObject(), 10.0f);
}

void Bullet::update() {
    // Per frame, not per second: its speed follows the frame rate.
    transform().setPosition(transform().position() + transform().forward() * 0.1f);
}

void Bullet::onTriggerEnter(Collider& other) {
    // The whole name must match, so "Cube (1)" is left alone.
    if (other.gameObject().name() != "Cube") return;
    destroy(other.gameObject());
    destroy(gameObject());
}

// ---- DamageAreaC -------------------------------------------------------------------

void DamageAreaC::onTriggerEnter(Collider& other) {
    // The tag and the status are both looked up on the collider's own object. Staying inside costs
    // nothing further, as only an entry calls this.
    if (!other.gameObject().compareTag("Player")) return;
    if (auto* status = other.gameObject().getComponent<CharacterStatusC>())
        status->onDamage(damage, 0);
}
