/*
 * Holds no pose of its own: reads and moves go straight to the object's transform, so physics and
 * scene cannot disagree. Bad input is logged and leaves the transform as it was.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
bool finiteQuat(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
} // namespace

void Rigidbody::setKinematic(bool kinematic) {
    kinematic_ = kinematic;
}

Vec3 Rigidbody::position() const {
    return transform().position();
}

Quat Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::movePosition(const Vec3& position) {
    if (!isFinite(position)) {
        Log::line("Rigidbody on \"", gameObject().name(),
                  "\": a position that is not a finite number was dropped");
        return;
    }
    transform().setPosition(position);
}

void Rigidbody::moveRotation(const Quat& rotation) {
    // The dot product is the squared length, so 1e-12 rejects quaternions shorter than about 1e-6;
    // an all-zero one is finite but has no direction to normalize.
    if (!finiteQuat(rotation) || glm::dot(rotation, rotation) < 1e-12f) {
        Log::line("Rigidbody on \"", gameObject().name(),
                  "\": a rotation that is not a finite number was dropped");
        return;
    }
    transform().setRotation(glm::normalize(rotation));
}

void Rigidbody::onEnable() {
    colliderSetChanged();
}

void Rigidbody::onDisable() {
    colliderSetChanged();
}

void Rigidbody::colliderSetChanged() {
    // Turning a body on or off can change which body the colliders below belong to. With no world
    // found, there is nothing to notify.
    if (PhysicsWorld* w = gameObject().scene().findSystem<PhysicsWorld>()) w->bodyChanged(*this);
}

} // namespace engine
