#pragma once
// One physics world per scene, made on first use (scene.system<PhysicsWorld>())
// and stepped after every fixedUpdate of a fixed step. Colliders join it when
// they are enabled on an active object and leave when they are disabled.
//
// Only what moved is brought up to date, before each query or move and at
// the start of each step, so a scene full of still objects costs nothing per
// step. Each step compares the trigger overlaps with the last step's and
// sends onTriggerExit, then onTriggerEnter, to the components of both
// objects, in an order fixed by the objects' names and positions, never by
// the order they were made in. Disabling a collider, deactivating its
// object or starting to ignore a pair ends its overlaps at once, with an
// exit.

#include <cstddef>
#include <memory>

#include "engine/core/scene.h"
#include "engine/physics/collision.h"

namespace engine {

class Collider;
class CharacterController;
class Rigidbody;

namespace detail {
struct WorldImpl;
}

class PhysicsWorld : public SceneSystem {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(float dt) override;

    // The first hit along the ray within maxDistance, on a layer in the mask.
    // A zero or non-finite direction, or a distance of zero or below, hits nothing.
    RaycastHit raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                       LayerMask layerMask = kAllLayers,
                       QueryTriggers triggers = QueryTriggers::Ignore);
    // Pairwise: an ignored pair neither blocks nor reports anything. It lasts
    // while the colliders live, enabled or not.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool isIgnoring(const Collider& a, const Collider& b) const;

    // Colliders taking part right now.
    std::size_t colliderCount() const;
    Scene& scene() const { return *scene_; }

  private:
    friend class Collider;
    friend class CharacterController;
    friend class Rigidbody;

    void add(Collider& c);
    void remove(Collider& c, bool sendEvents);
    void rebuild(Collider& c);
    void bodyChanged(Rigidbody& body);
    void forgetIgnores(Collider& c);
    CollisionFlags move(CharacterController& c, const Vec3& delta);

    Scene* scene_;
    std::unique_ptr<detail::WorldImpl> impl_;
};

} // namespace engine
