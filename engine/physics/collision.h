#pragma once
// What contact callbacks and queries hand to game code: collision flags of a
// controller move, the contact records passed to onCollisionEnter and
// onControllerColliderHit, ray-cast hits, and the layer masks of queries.
//
// Contact records are only valid during the callback that receives them;
// keep a Ref if a collider has to be remembered for longer.

#include <cstdint>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {

class Collider;
class CharacterController;
class GameObject;
class Rigidbody;
class Transform;

// Bit n of a mask stands for layer n (0..31).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask layerBit(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}
// Objects on a layer outside 0..31 only match the all-layers mask.
constexpr bool layerInMask(int layer, LayerMask mask) {
    return mask == kAllLayers || (layerBit(layer) & mask) != 0;
}

// Whether a query sees trigger volumes.
enum class QueryTriggers { Ignore, Collide };

// Where a controller's last move touched something; test a bit with
// `flags & CollisionBelow`.
enum CollisionFlags : std::uint8_t {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4,
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
// True when `flags` holds every bit of `wanted`.
constexpr bool hasFlags(CollisionFlags flags, CollisionFlags wanted) {
    return wanted != CollisionNone && (flags & wanted) == wanted;
}

// A solid contact that began, as seen from one of its two sides.
struct Collision {
    Collider* collider = nullptr;     // the other side's collider
    Collider* thisCollider = nullptr; // this side's collider
    Vec3 point{0.0f};                 // a contact point, world space
    Vec3 normal{0.0f};                // from the other collider towards this one

    GameObject& gameObject() const; // the other collider's object
    Transform& transform() const;
    Rigidbody* rigidbody() const; // the other collider's attached rigid body, or null
};

// A solid collider that a controller's move touched.
struct ControllerHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr; // the collider touched
    Vec3 point{0.0f};             // world space
    Vec3 normal{0.0f};            // the touched surface, facing the controller
    Vec3 moveDirection{0.0f};     // direction of the motion that touched it
    float moveLength = 0.0f;      // distance moved in this move before the touch

    GameObject& gameObject() const; // the touched collider's object
    Transform& transform() const;
};

// What a ray cast found; false when it found nothing (or once the collider
// it found has been destroyed).
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;

    explicit operator bool() const { return static_cast<bool>(collider); }
    GameObject* gameObject() const;
    Transform* transform() const;
};

} // namespace engine
