#pragma once
// Queries on the physics world of the active scene, for game code.

#include <limits>

#include "engine/physics/collision.h"

namespace engine {

class PhysicsWorld;

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The first hit along the ray within maxDistance, on a layer in the mask;
    // triggers only when asked. A zero direction hits nothing.
    static RaycastHit raycast(const Vec3& origin, const Vec3& direction,
                              float maxDistance = kInfinity, LayerMask layerMask = kAllLayers,
                              QueryTriggers triggers = QueryTriggers::Ignore);
    // Stops (or with `ignore` false, resumes) all blocking and reporting
    // between the two colliders, in the world of a's scene.
    static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool getIgnoreCollision(const Collider& a, const Collider& b);

    // The world of the active scene (made on first use), or null without an engine.
    static PhysicsWorld* activeWorld();
};

} // namespace engine
