/*
 * Passes capsule size changes on through shapeChanged() and leaves movement to the physics world,
 * reporting no contact when inactive or without a world.
 */
#include "engine/physics/character_controller.h"

#include "engine/physics/physics_world.h"

namespace engine {

void CharacterController::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CharacterController::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

CollisionFlags CharacterController::move(const Vec3& delta) {
    if (!isActiveAndEnabled() || !world()) return CollisionNone;
    return world()->move(*this, delta);
}

} // namespace engine
