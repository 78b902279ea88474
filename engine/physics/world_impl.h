#pragma once
// Inside of PhysicsWorld: Bullet's collision module and our record of every
// collider in it. Only the files of this folder include this header.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace engine {
class CharacterController;
class PhysicsWorld;
} // namespace engine

namespace engine::detail {

struct WorldImpl;
struct ColliderRecord;

// Broadphase groups: still colliders never pair with each other.
inline constexpr int kStillGroup = 1;
inline constexpr int kMovingGroup = 2;

// A trigger overlap begins at this distance (metres, negative is inside) and
// lasts until the distance grows past the second, so a collider resting on a
// volume's boundary does not flicker in and out.
inline constexpr float kOverlapBegin = 0.001f;
inline constexpr float kOverlapStay = 0.01f;
// Solid contacts of rigid bodies, the same way.
inline constexpr float kContactBegin = 0.01f;
inline constexpr float kContactStay = 0.015f;
// Positions beyond this are treated like a position that is not a number.
inline constexpr float kMaxCoordinate = 1.0e7f;
// Rays longer than this are cut to it.
inline constexpr float kMaxRayLength = 1.0e6f;

inline btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 toVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}

inline std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}
inline std::uint32_t pairFirst(std::uint64_t k) {
    return static_cast<std::uint32_t>(k >> 32);
}
inline std::uint32_t pairSecond(std::uint64_t k) {
    return static_cast<std::uint32_t>(k & 0xffffffffu);
}

// Hears pose changes of one transform that carries colliders.
struct TransformEntry final : TransformWatcher {
    WorldImpl* world = nullptr;
    Transform* transform = nullptr;
    std::vector<ColliderRecord*> records;
    bool dirty = false;
    void worldPoseChanged(Transform&) override;
};

struct ShapeKey {
    ShapeKind kind;
    int axis;
    float a, b, c;
    const void* data = nullptr; // terrain: the heights its shape reads
    bool operator<(const ShapeKey& o) const {
        return std::tie(kind, axis, a, b, c, data) <
               std::tie(o.kind, o.axis, o.a, o.b, o.c, o.data);
    }
};

struct SharedShape {
    std::shared_ptr<const void> keep; // data the shape reads but does not own (outlives it)
    std::unique_ptr<btCollisionShape> shape;
    int users = 0;
};

ATTRIBUTE_ALIGNED16(struct) ColliderRecord {
    BT_DECLARE_ALIGNED_ALLOCATOR();

    Collider* collider = nullptr;
    CharacterController* controller = nullptr; // when the collider is one
    btCollisionObject object;
    btCollisionShape* shape = nullptr;
    ShapeKey shapeKey{};
    ShapeKind kind = ShapeKind::Box;
    TransformEntry* entry = nullptr;
    std::uint32_t serial = 0;
    std::string path;            // names from the root, for an order that ignores creation order
    const void* owner = nullptr; // colliders of one owner never meet
    Vec3 scale{1.0f};
    Vec3 boxHalf{0.0f}; // boxes: half extents in world units
    float planeHalfX = 0.0f, planeHalfZ = 0.0f;
    Vec3 shapeOffset{0.0f}; // local offset of the shape's origin (terrain: its middle)
    float radius = 0.0f;    // controllers
    float height = 0.0f;
    bool trigger = false;
    bool moving = false; // controller, rigid body, or moved since its first step
    bool body = false;   // attached to a rigid body
    bool inBullet = false;
    bool sizeBad = false, poseBad = false;
    bool sizeLogged = false, poseLogged = false;
    std::uint64_t addedAtStep = 0;
    // The world epoch this collider last appeared or moved in without sweeping.
    std::uint64_t changedEpoch = 0;
    // Controllers: serials touched by the last move (sorted), the world epoch
    // the last move saw, and whether that move ended clear of everything.
    std::vector<std::uint32_t> touching;
    std::uint64_t seenEpoch = 0;
    bool leftClear = false;
};

inline ColliderRecord* recordOf(const btCollisionObject* o) {
    return o ? static_cast<ColliderRecord*>(o->getUserPointer()) : nullptr;
}

enum class EventType : std::uint8_t { TriggerExit, TriggerEnter, CollisionEnter, ControllerHit };

struct Event {
    EventType type;
    Ref<Collider> a; // ControllerHit: the controller
    Ref<Collider> b;
    Vec3 point{0.0f};
    Vec3 normal{0.0f}; // towards a
    Vec3 direction{0.0f};
    float length = 0.0f;
};

struct StepContact {
    std::uint64_t key;
    float distance;
    Vec3 point;
    Vec3 normal; // towards the collider with the smaller serial
};

class Dispatcher : public btCollisionDispatcher {
  public:
    Dispatcher(btCollisionConfiguration* config, WorldImpl* w)
        : btCollisionDispatcher(config), world(w) {}
    WorldImpl* world;
};

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// A touch found by a controller move.
struct Touch {
    ColliderRecord* rec;
    Vec3 point;
    Vec3 normal;
    Vec3 direction;
    float moved;
};

struct WorldImpl {
    explicit WorldImpl(PhysicsWorld& owner);
    ~WorldImpl();

    // Registry.
    void add(Collider& c);
    void remove(ColliderRecord* r, bool sendEvents);
    void rebuild(ColliderRecord* r, bool endContacts);
    void reinsert(ColliderRecord* r);
    bool insert(ColliderRecord* r);
    void takeOut(ColliderRecord* r);
    void classify(ColliderRecord* r);
    bool buildShape(ColliderRecord* r);
    void releaseShape(ColliderRecord* r);
    bool computePose(ColliderRecord* r, btTransform& out) const;
    TransformEntry* entryFor(Transform& t);
    void dropEntry(ColliderRecord* r);

    // Keeping up with moved objects.
    void syncDirty();
    void syncEntry(TransformEntry* e, bool ownMove);
    void syncRecord(ColliderRecord* r, bool ownMove);

    // Pairs.
    bool isIgnored(const ColliderRecord& a, const ColliderRecord& b) const;
    void endPairsOf(ColliderRecord* r, bool sendEvents);
    void endPair(std::uint64_t key, bool sendEvents);

    // Events.
    bool keyLess(const ColliderRecord& a, const ColliderRecord& b) const;
    void queue(Event e) { events.push_back(std::move(e)); }
    void flush();
    void deliver(const Event& e);

    void step();
    CollisionFlags move(ColliderRecord& self, const Vec3& delta);
    RaycastHit raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                       QueryTriggers triggers);

    PhysicsWorld* owner;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    PairFilter filter;

    std::unordered_map<std::uint32_t, ColliderRecord*> records; // by serial
    std::unordered_map<const Transform*, std::unique_ptr<TransformEntry>> entries;
    std::vector<TransformEntry*> dirty;
    std::map<ShapeKey, SharedShape> shapes;
    std::unordered_set<std::uint64_t> ignored;
    std::vector<std::uint64_t> overlaps;     // trigger overlaps, sorted
    std::vector<std::uint64_t> bodyContacts; // rigid-body contacts, sorted
    std::vector<ColliderRecord*> controllers;
    std::vector<StepContact> stepContacts;
    btManifoldArray scratchManifolds;
    std::vector<Event> events;
    bool flushing = false;
    std::uint64_t stepCount = 0;
    // Raised whenever something appears or moves without sweeping, so a
    // controller knows when it may have been run into.
    std::uint64_t epoch = 1;
};

} // namespace engine::detail
