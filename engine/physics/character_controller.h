#pragma once
// An upright capsule moved only by move(): it slides along what it touches,
// climbs steps up to stepOffset, walks slopes up to slopeLimit and keeps
// skinWidth of air between itself and every surface. Triggers never block
// it. It is itself a solid collider for everything else.
//
// Each move reports every solid collider it touched to the controller's
// object (onControllerColliderHit), and the first touch of a pair is a
// collision begin for both objects (onCollisionEnter). The touch of a pair
// ends with the first move that no longer touches it.

#include "engine/physics/collider.h"

namespace engine {

class CharacterController : public Collider {
  public:
    explicit CharacterController(float radius = 0.5f, float height = 2.0f)
        : radius_(radius), height_(height) {}
    float radius() const { return radius_; }
    void setRadius(float radius);
    // Total height, caps included; below twice the radius the capsule is a sphere.
    float height() const { return height_; }
    void setHeight(float height);

    float skinWidth = 0.08f;  // metres kept free around the capsule
    float stepOffset = 0.3f;  // highest step climbed, metres
    float slopeLimit = 45.0f; // steepest walkable slope, degrees

    // Moves by `delta` (world metres) as far as the world allows. A delta
    // that is not a finite number is dropped; a disabled controller does
    // not move.
    CollisionFlags move(const Vec3& delta);
    CollisionFlags collisionFlags() const { return flags_; }
    bool isGrounded() const { return hasFlags(flags_, CollisionBelow); }

  private:
    friend class PhysicsWorld;
    friend struct detail::WorldImpl;
    detail::ShapeSpec shapeSpec() const override {
        return {detail::ShapeKind::Controller, Vec3(radius_, height_, 0.0f)};
    }
    const char* typeName() const override { return "CharacterController"; }

    float radius_;
    float height_;
    CollisionFlags flags_ = CollisionNone;
    bool badMoveLogged_ = false;
};

} // namespace engine
