/*
 * Passes game code's physics calls on to a scene's PhysicsWorld: ray casts go to the world of the
 * active scene, ignore calls to that of collider a's scene.
 */
#include "engine/physics/physics.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

PhysicsWorld* Physics::activeWorld() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->activeScene().system<PhysicsWorld>() : nullptr;
}

RaycastHit Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                            LayerMask layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = activeWorld();
    if (!w) return {};
    return w->raycast(origin, direction, maxDistance, layerMask, triggers);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    a.gameObject().scene().system<PhysicsWorld>().ignoreCollision(a, b, ignore);
}

// With no world in the scene yet, nothing can be ignored, so the answer is false.
bool Physics::getIgnoreCollision(const Collider& a, const Collider& b) {
    const PhysicsWorld* w = a.gameObject().scene().findSystem<PhysicsWorld>();
    return w && w->isIgnoring(a, b);
}

} // namespace engine
