/*
 * Keeps Bullet's collision world in line with a scene's colliders and turns what it finds into
 * trigger and collision callbacks and ray hits. PhysicsWorld fronts WorldImpl, which holds one
 * record per collider. A moved transform only marks its entry dirty; syncDirty brings Bullet up to
 * date before a step or a ray cast. In a step nearCallback notes the nearest contact of a pair,
 * and the step compares these with the sorted lists of the step before to find what began and
 * ended. Events are queued first and delivered by flush, because callbacks may change the
 * colliders.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/recycling_allocator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace engine {

namespace detail {

namespace {

// Flat ground of limited size: Bullet's plane, with a box around the
// rectangle as its bounds so the broadphase only offers it to what is near.
// Hits outside the rectangle are dropped by the query callbacks.
ATTRIBUTE_ALIGNED16(class) BoundedPlaneShape : public btStaticPlaneShape {
  public:
    // Gives the class an aligned operator new, which the make_unique in buildShape then uses; the
    // SIMD members of Bullet's shapes need 16-byte alignment.
    BT_DECLARE_ALIGNED_ALLOCATOR();
    static constexpr float kDepth = 1.0f;  // solid below the surface
    static constexpr float kAbove = 0.05f; // bounds reach a little above it

    BoundedPlaneShape(float halfX, float halfZ)
        : btStaticPlaneShape(btVector3(0, 1, 0), 0), halfX_(halfX), halfZ_(halfZ) {}

    // In the plane's own space the box runs from 1 below the surface to 0.05 above: centre at
    // -0.475, half height 0.525. The absolute values of the rotation turn the half sizes into
    // world extents, so the bounds still enclose a tilted plane.
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        const btVector3 centre = t * btVector3(0, (kAbove - kDepth) * 0.5f, 0);
        const btVector3 half(halfX_, (kAbove + kDepth) * 0.5f, halfZ_);
        const btMatrix3x3 abs = t.getBasis().absolute();
        const btVector3 extent(abs[0].dot(half), abs[1].dot(half), abs[2].dot(half));
        aabbMin = centre - extent;
        aabbMax = centre + extent;
    }

  private:
    float halfX_, halfZ_;
};

// A NaN or infinite component fails the first test. The limit keeps far-off but finite positions
// out of Bullet as well.
bool finiteAndSane(const Vec3& v) {
    return isFinite(v) && std::fabs(v.x) < kMaxCoordinate && std::fabs(v.y) < kMaxCoordinate &&
           std::fabs(v.z) < kMaxCoordinate;
}

bool finiteQuat(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Used for finished sizes, after scaling. Zero, negative, NaN and infinite values fail, and so
// does anything at or below 1e-6, so no shape is built with a vanishing side.
bool usable(float v) {
    return std::isfinite(v) && v > 1e-6f && v < kMaxCoordinate;
}

// Builds a name such as "House/Door#2": object names from the root down, then the collider's index
// among its object's components, which tells two colliders on one object apart. keyLess sorts
// events by it, so the order follows the scene's layout and not the order of creation.
std::string pathOf(Collider& c) {
    std::vector<const std::string*> names;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        names.push_back(&t->gameObject().name());
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += **it;
    }
    const auto& comps = c.gameObject().components();
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &c) {
            out += '#';
            out += std::to_string(i);
            break;
        }
    return out;
}

// Recipients of a collider's events: its own object and, when it rides on
// a rigid body further up, the body's object too.
template <class Fn> void sendToObjects(Collider& self, const Ref<Collider>& other, Fn&& fn) {
    // The second slot stays null when the body sits on the collider's own object, so that object
    // does not hear the same event twice.
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody())
        if (&rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
    for (GameObject* go : objects) {
        // An object on its way out has had its onDisable; it hears no more.
        if (!go || go->isDestroying()) continue;
        // A callback may destroy the object or add and remove components, so the loop runs over a
        // copied list of references and checks both the object and the other collider before each
        // call. If either is gone, the return also skips the body's object.
        Ref<GameObject> alive(go);
        FrameList<Ref<Component>> comps;
        comps.reserve(go->components().size());
        for (const auto& c : go->components())
            comps.emplace_back(c.get());
        for (const auto& ref : comps) {
            if (!alive || !other) return;
            Component* c = ref.get();
            if (c && c->isActiveAndEnabled()) fn(*c);
        }
    }
}

// Runs for a pair the broadphase found and leaves at most one StepContact, the one with the
// smallest distance, for step() to judge. The begin and stay thresholds are not applied here in
// full, since they depend on whether the pair was touching in the step before.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    WorldImpl& w = *static_cast<Dispatcher&>(d).world;
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    ColliderRecord* a = recordOf(o0);
    ColliderRecord* b = recordOf(o1);
    if (!a || !b || w.isIgnored(*a, *b)) return;
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1,
                                -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1,
                                -1);
    // The algorithm is made at the pair's first visit and kept on the pair, so later steps reuse
    // it. Bullet may have none for two shapes, and then the pair is passed over.
    if (!pair.m_algorithm)
        pair.m_algorithm = d.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    // Persistent points would carry last step's penetration into this one,
    // making exits late and history-dependent: every step starts afresh.
    btManifoldArray& manifolds = w.scratchManifolds;
    // Shrinking to zero keeps the array's storage, so the scratch list shared by all pairs stops
    // allocating once it has grown. It is filled again after processCollision because that call
    // may create manifolds that did not exist before.
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        manifolds[i]->clearManifold();
    btManifoldResult result(&w0, &w1);
    pair.m_algorithm->processCollision(&w0, &w1, info, &result);
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);

    float best = 1e30f;
    Vec3 point(0.0f), normal(0.0f);
    for (int i = 0; i < manifolds.size(); ++i) {
        const btPersistentManifold* m = manifolds[i];
        // Bullet may hold the two objects in the other order inside a manifold. Checking this per
        // manifold keeps onA on record a and onB on record b, whichever way round they were
        // stored.
        const bool aIsBody0 = m->getBody0() == &a->object;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            const btVector3& onA = aIsBody0 ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB();
            const btVector3& onB = aIsBody0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
            // Bullet's plane has no edges, so the contact point on the plane's side is taken into
            // the plane's own space and dropped when it lies more than a millimetre outside the
            // rectangle.
            if (a->kind == ShapeKind::Plane || b->kind == ShapeKind::Plane) {
                const ColliderRecord* plane = a->kind == ShapeKind::Plane ? a : b;
                const btVector3 local =
                    plane->object.getWorldTransform().invXform(plane == a ? onA : onB);
                if (std::fabs(local.x()) > plane->planeHalfX + 1e-3f ||
                    std::fabs(local.z()) > plane->planeHalfZ + 1e-3f)
                    continue;
            }
            if (pt.getDistance() < best) {
                best = pt.getDistance();
                point = toVec(onB);
                // Bullet's normal points from body1 to body0.
                normal = toVec(aIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
            }
        }
    }
    // With no contact point left, best is still 1e30 and the pair ends here. Otherwise it is
    // dropped only beyond both stay distances; step() picks the one that fits a trigger or a solid
    // pair.
    if (best > kOverlapStay && best > kContactStay) return;
    // Normal towards the smaller serial.
    if (a->serial > b->serial) normal = -normal;
    w.stepContacts.push_back({pairKey(a->serial, b->serial), best, point, normal});
}

} // namespace

// The flag puts an entry on the dirty list at most once, however often its transform changes
// between two syncs. Nothing is sent to Bullet here, so moving an object several times a frame
// costs one update.
void TransformEntry::worldPoseChanged(Transform&) {
    if (dirty) return;
    dirty = true;
    world->dirty.push_back(this);
}

// Bullet asks this when two bounds start to overlap and keeps the pair afterwards. A change to a
// record's trigger, body, owner or moving state therefore needs a reinsert before it has an effect
// on pairs.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const ColliderRecord* a = recordOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ColliderRecord* b = recordOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    // Colliders under one rigid body share the body's object as owner, so the parts of a compound
    // body never meet each other. Without a body the owner is the collider's own object.
    if (!a || !b || a->owner == b->owner) return false;
    if (a->trigger || b->trigger) return a->moving || b->moving;
    // Controllers find their solid touches in their own moves.
    if (a->controller || b->controller) return false;
    // Two solid colliders are paired only when one of them belongs to a rigid body; level geometry
    // resting against other level geometry yields no contacts.
    return a->body || b->body;
}

// ---- the world ------------------------------------------------------------------

WorldImpl::WorldImpl(PhysicsWorld& o)
    : owner(&o), dispatcher(&config, this), world(&dispatcher, &broadphase, &config) {
    // The default relative threshold lets small colliders miss touches.
    dispatcher.setDispatcherFlags(0);
    dispatcher.setNearCallback(nearCallback);
    // Re-inserting every still object each step is what makes big scenes slow.
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
}

WorldImpl::~WorldImpl() {
    // No events are sent while the world goes down. The colliders' pointers are cleared first, so
    // none is left pointing at a deleted record, and each object leaves Bullet before its shape
    // can be freed.
    std::vector<ColliderRecord*> all;
    for (auto& [serial, r] : records)
        all.push_back(r);
    for (ColliderRecord* r : all) {
        r->collider->world_ = nullptr;
        r->collider->record_ = nullptr;
        takeOut(r);
        releaseShape(r);
        dropEntry(r);
        delete r;
    }
    records.clear();
}

// Colliders on one object share a single entry, since a transform has one watcher. The entry lives
// behind a unique_ptr, so the pointers held by the watcher, the records and the dirty list stay
// good when the map grows.
TransformEntry* WorldImpl::entryFor(Transform& t) {
    auto& slot = entries[&t];
    if (!slot) {
        slot = std::make_unique<TransformEntry>();
        slot->world = this;
        slot->transform = &t;
        t.setWatcher(slot.get());
    }
    return slot.get();
}

// The last record to leave takes the entry with it. Before that the entry has to come off the
// watcher and the dirty list, or both would point at freed memory. The watcher is cleared only
// while it is still this entry, so one set by another world is left in place.
void WorldImpl::dropEntry(ColliderRecord* r) {
    TransformEntry* e = r->entry;
    if (!e) return;
    r->entry = nullptr;
    e->records.erase(std::remove(e->records.begin(), e->records.end(), r), e->records.end());
    if (!e->records.empty()) return;
    if (e->transform->watcher() == e) e->transform->setWatcher(nullptr);
    dirty.erase(std::remove(dirty.begin(), dirty.end(), e), dirty.end());
    entries.erase(e->transform);
}

// Works out again what the pair filter looks at. A controller is never a trigger and never part of
// a body, whatever its settings or parents say.
void WorldImpl::classify(ColliderRecord* r) {
    Collider& c = *r->collider;
    r->trigger = c.isTrigger() && !r->controller;
    Rigidbody* rb = r->controller ? nullptr : c.attachedRigidbody();
    r->body = rb != nullptr;
    r->owner = rb ? static_cast<const void*>(&rb->gameObject()) : &c.gameObject();
    // Only ever set here, not cleared: a collider that has become a mover stays one, even when its
    // rigid body goes away.
    if (r->controller || rb) r->moving = true;
}

// Scales the collider's measures, checks them, and finds or builds the shape shared by all
// colliders with the same key. The caller must have released the record's earlier shape, because a
// success adds one user to the new one. On failure the record keeps no shape and is marked
// sizeBad, for syncRecord to try again.
bool WorldImpl::buildShape(ColliderRecord* r) {
    Collider& c = *r->collider;
    const ShapeSpec spec = c.shapeSpec();
    // The sign is dropped, so a mirrored object, with a scale of -2 say, gets the same shape as
    // one with a scale of 2.
    const Vec3 s = glm::abs(c.transform().lossyScale());
    r->scale = s;
    r->kind = spec.kind;
    ShapeKey key{spec.kind, spec.axis, 0, 0, 0};
    bool ok = isFinite(s);
    switch (spec.kind) {
    case ShapeKind::Box: {
        // Bullet takes half sizes: a side of 2 under a scale of 3 becomes 2 * 3 * 0.5 = 3. The raw
        // sizes are tested separately below, since the absolute value would hide a negative one.
        const Vec3 half = glm::abs(spec.dims) * s * 0.5f;
        ok = ok && spec.dims.x > 0 && spec.dims.y > 0 && spec.dims.z > 0 && usable(half.x) &&
             usable(half.y) && usable(half.z);
        key.a = half.x, key.b = half.y, key.c = half.z;
        r->boxHalf = half;
        break;
    }
    case ShapeKind::Sphere: {
        // A ball cannot be stretched, so the largest scale counts: radius 0.5 under a scale of (1,
        // 2, 3) gives 1.5.
        const float radius = spec.dims.x * std::max(s.x, std::max(s.y, s.z));
        ok = ok && spec.dims.x > 0 && usable(radius);
        key.a = radius;
        break;
    }
    case ShapeKind::Capsule:
    case ShapeKind::Controller: {
        const int axis = spec.kind == ShapeKind::Controller ? 1 : std::clamp(spec.axis, 0, 2);
        // The radius grows with the larger of the two scales across the axis, the height with the
        // scale along it. A controller's axis is always y, as its pose never tilts.
        const float across = axis == 0   ? std::max(s.y, s.z)
                             : axis == 1 ? std::max(s.x, s.z)
                                         : std::max(s.x, s.y);
        const float radius = spec.dims.x * across;
        const float height = spec.dims.y * s[axis];
        ok = ok && spec.dims.x > 0 && spec.dims.y > 0 && usable(radius) && usable(height);
        key.axis = axis;
        key.a = radius;
        // Bullet's capsule height is only the straight part between the two caps. A capsule 2 tall
        // with radius 0.3 is stored as 1.4; one shorter than its own diameter is stored as 0 and
        // becomes a ball.
        key.b = std::max(height - 2.0f * radius, 0.0f);
        r->radius = radius;
        r->height = std::max(height, 2.0f * radius);
        break;
    }
    case ShapeKind::Plane: {
        // Either endless along an axis, or a usable size.
        auto half = [](float size, float scale) {
            // An endless side is passed through unscaled, so that the comparisons with kEndless
            // here and where the shape is made still recognise it.
            return size == PlaneCollider::kEndless ? size : size * scale * 0.5f;
        };
        const float hx = half(spec.dims.x, s.x), hz = half(spec.dims.z, s.z);
        ok = ok && (hx == PlaneCollider::kEndless || usable(hx)) &&
             (hz == PlaneCollider::kEndless || usable(hz)) && s.x > 1e-6f && s.z > 1e-6f;
        key.a = hx, key.c = hz;
        r->planeHalfX = hx, r->planeHalfZ = hz;
        break;
    }
    case ShapeKind::Terrain: {
        const auto* terrain = static_cast<const TerrainCollider*>(&c);
        const float cell = spec.dims.z;
        ok = ok && spec.data && usable(cell * s.x) && usable(cell * s.z) && s.y > 1e-6f;
        // The height field is built with a spacing of 1 between samples, so the cell size goes
        // into the scale. Together with the data pointer this lets terrains with the same heights
        // and scale share one shape.
        key.a = cell * s.x, key.b = s.y, key.c = cell * s.z;
        key.data = spec.data;
        // Bullet centres a height field on its bounds; ours starts at the
        // object's origin, with heights as given.
        r->shapeOffset = Vec3((spec.dims.x - 1.0f) * cell * 0.5f,
                              (terrain->minHeight() + terrain->maxHeight()) * 0.5f,
                              (spec.dims.y - 1.0f) * cell * 0.5f);
        break;
    }
    case ShapeKind::Mesh:
        ok = ok && spec.data && spec.dims.x > 0 && s.x > 1e-6f && s.y > 1e-6f && s.z > 1e-6f;
        // Scale and data together identify the shape: many copies of one mesh at one scale share a
        // single triangle tree, while a copy at another scale gets its own.
        key.a = s.x, key.b = s.y, key.c = s.z;
        key.data = spec.data;
        break;
    }
    // The message is written once per spell of bad size: sizeLogged is reset on the next success,
    // so a later failure is reported again.
    if (!ok) {
        r->sizeBad = true;
        if (!r->sizeLogged) {
            r->sizeLogged = true;
            Log::line(c.typeName(), " on \"", c.gameObject().name(),
                      "\" has a size of zero or below (or not a number); it takes no part in "
                      "physics until it gets a usable one");
        }
        return false;
    }
    r->sizeBad = false;
    r->sizeLogged = false;
    r->shapeKey = key;
    // Adds an empty entry when the key is new. This comes after the size check, so a refused size
    // leaves no entry without users behind.
    SharedShape& shared = shapes[key];
    if (!shared.shape) {
        switch (spec.kind) {
        case ShapeKind::Box: {
            // With a smallest half side of 0.1 the margin is 0.2 * 0.1 = 0.02; from 0.2 upwards it
            // stays at 0.04.
            auto box = std::make_unique<btBoxShape>(btVector3(key.a, key.b, key.c));
            // Margins round the corners; keep them small next to the box.
            box->setMargin(std::min(0.04f, 0.2f * std::min({key.a, key.b, key.c})));
            shared.shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere:
            shared.shape = std::make_unique<btSphereShape>(key.a);
            break;
        case ShapeKind::Capsule:
        case ShapeKind::Controller:
            // Without a straight part the capsule is just a ball, so a sphere of the same radius
            // stands in for it. This covers controllers too.
            if (key.b <= 1e-5f)
                shared.shape = std::make_unique<btSphereShape>(key.a);
            else if (key.axis == 0)
                shared.shape = std::make_unique<btCapsuleShapeX>(key.a, key.b);
            else if (key.axis == 2)
                shared.shape = std::make_unique<btCapsuleShapeZ>(key.a, key.b);
            else
                shared.shape = std::make_unique<btCapsuleShape>(key.a, key.b);
            break;
        case ShapeKind::Plane:
            // One endless side is enough to need Bullet's unbounded plane, as a box cannot enclose
            // it. The other side may still be limited; nearCallback and the ray callback cut hits
            // off there.
            if (key.a == PlaneCollider::kEndless || key.c == PlaneCollider::kEndless)
                shared.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
            else
                shared.shape = std::make_unique<BoundedPlaneShape>(key.a, key.c);
            break;
        case ShapeKind::Terrain: {
            const auto* terrain = static_cast<const TerrainCollider*>(&c);
            auto field = std::make_unique<btHeightfieldTerrainShape>(
                terrain->columns(), terrain->rows(), terrain->heights().data(),
                terrain->minHeight(), terrain->maxHeight(), 1, false);
            field->setLocalScaling(btVector3(key.a, key.b, key.c));
            // Height bounds per block of cells, so a ray skips the blocks it
            // passes over or under instead of testing every cell on its way.
            field->buildAccelerator();
            // Bullet's height field reads the samples in place and does not copy them, so the
            // shared entry holds on to the heights for as long as the shape exists.
            shared.shape = std::move(field);
            shared.keep = terrain->heightsShared();
            break;
        }
        case ShapeKind::Mesh: {
            const auto* meshCollider = static_cast<const MeshCollider*>(&c);
            const auto& data = meshCollider->dataShared();
            // The triangle array and the shape only point at the collider's
            // data; the shared entry keeps both, and the data, alive.
            struct MeshShape {
                std::shared_ptr<const MeshCollider::Data> data;
                std::unique_ptr<btTriangleIndexVertexArray> array;
            };
            auto holder = std::make_shared<MeshShape>();
            holder->data = data;
            // The index and vertex arrays are described by address and stride and are read in
            // place: three ints to a triangle, and one Vec3 to a vertex with its three floats at
            // the front. The data must therefore not change or move while the shape is in use.
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = static_cast<int>(data->vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
            part.m_vertexStride = sizeof(Vec3);
            part.m_vertexType = PHY_FLOAT;
            holder->array = std::make_unique<btTriangleIndexVertexArray>();
            holder->array->addIndexedMesh(part, PHY_INTEGER);
            auto mesh = std::make_unique<btBvhTriangleMeshShape>(holder->array.get(), true);
            mesh->setLocalScaling(btVector3(key.a, key.b, key.c));
            shared.shape = std::move(mesh);
            shared.keep = holder;
            break;
        }
        }
    }
    // Counted only after the shape exists, once per record. releaseShape takes it back, and the
    // two must stay paired or a shape is freed while another collider still uses it.
    ++shared.users;
    r->shape = shared.shape.get();
    r->object.setCollisionShape(r->shape);
    return true;
}

// Does nothing when the record has no shape, so it can be called twice. The last user's release
// destroys the shape and lets go of its data, so the record has to be out of Bullet before this.
void WorldImpl::releaseShape(ColliderRecord* r) {
    if (!r->shape) return;
    auto it = shapes.find(r->shapeKey);
    if (it != shapes.end() && --it->second.users == 0) shapes.erase(it);
    r->shape = nullptr;
    r->object.setCollisionShape(nullptr);
}

// Gives the pose Bullet should have, or false when it is not usable; the record itself is not
// changed. The offset is added before transformPoint and so gets the object's scale and rotation:
// a terrain with dims.x of 5 and cells of 2 has its middle (5 - 1) * 2 * 0.5 = 4 along x.
bool WorldImpl::computePose(ColliderRecord* r, btTransform& out) const {
    Transform& t = r->collider->transform();
    const Vec3 origin = t.transformPoint(r->collider->center() + r->shapeOffset);
    if (!finiteAndSane(origin)) return false;
    if (r->controller) {
        // Controllers stay upright whatever the object's rotation.
        out.setIdentity();
    } else {
        const Quat q = t.rotation();
        if (!finiteQuat(q)) return false;
        out.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
    }
    out.setOrigin(toBt(origin));
    return true;
}

// Returns whether the collider is in Bullet afterwards: true at once if it already was, false
// without a shape or a usable pose. A bad pose leaves the record out, marked poseBad, until
// syncRecord finds a better one.
bool WorldImpl::insert(ColliderRecord* r) {
    if (r->inBullet || !r->shape) return r->inBullet;
    btTransform pose;
    if (!computePose(r, pose)) {
        r->poseBad = true;
        if (!r->poseLogged) {
            r->poseLogged = true;
            Log::line(r->collider->typeName(), " on \"", r->collider->gameObject().name(),
                      "\" has a position that is not a finite number; it takes no part in "
                      "physics until it has one");
        }
        return false;
    }
    r->poseBad = false;
    r->poseLogged = false;
    r->object.setWorldTransform(pose);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r->object.setCollisionFlags(flags);
    // A still collider accepts only movers, so the first mask test in the pair filter already
    // turns away pairs of still ones. A mover accepts both groups.
    const int group = r->moving ? kMovingGroup : kStillGroup;
    const int mask = r->moving ? (kMovingGroup | kStillGroup) : kMovingGroup;
    world.addCollisionObject(&r->object, group, mask);
    r->inBullet = true;
    // A new epoch marks the collider as changed, so that whoever remembers an older number can
    // tell it has to look again.
    r->changedEpoch = ++epoch;
    return true;
}

// Bullet drops the object's broadphase pairs here, but the overlap and contact lists are left
// alone. A collider put back before the next step thus keeps its overlaps without a false exit and
// enter.
void WorldImpl::takeOut(ColliderRecord* r) {
    if (!r->inBullet) return;
    world.removeCollisionObject(&r->object);
    r->inBullet = false;
}

// Registers the record everywhere before trying the shape and the pose. If either is unusable the
// collider still belongs to this world and is watched, so a later change of its transform can
// bring it in.
void WorldImpl::add(Collider& c) {
    auto* r = new ColliderRecord();
    r->collider = &c;
    r->controller = dynamic_cast<CharacterController*>(&c);
    r->serial = c.serial();
    r->object.setUserPointer(r);
    r->path = pathOf(c);
    r->addedAtStep = stepCount;
    records[r->serial] = r;
    c.record_ = r;
    c.world_ = owner;
    r->entry = entryFor(c.transform());
    r->entry->records.push_back(r);
    if (r->controller) controllers.push_back(r);
    classify(r);
    if (buildShape(r)) insert(r);
}

// Pairs are ended first, because sorting and naming their exits looks the record up and reads its
// pose. The events are only queued here; they hold references to the colliders and not to the
// record, which is deleted below.
void WorldImpl::remove(ColliderRecord* r, bool sendEvents) {
    endPairsOf(r, sendEvents);
    takeOut(r);
    releaseShape(r);
    dropEntry(r);
    if (r->controller)
        controllers.erase(std::remove(controllers.begin(), controllers.end(), r),
                          controllers.end());
    records.erase(r->serial);
    r->collider->record_ = nullptr;
    r->collider->world_ = nullptr;
    delete r;
}

// With endContacts false the known overlaps survive the change of shape, and the next step decides
// whether they still hold. If the collider cannot go back in, its pairs are ended in either case,
// since no step would find them again.
void WorldImpl::rebuild(ColliderRecord* r, bool endContacts) {
    if (endContacts) endPairsOf(r, true);
    takeOut(r);
    releaseShape(r);
    classify(r);
    if (buildShape(r) && insert(r)) return;
    endPairsOf(r, true);
}

// Keeps the shape and goes through Bullet only to have the pairs filtered anew. classify must run
// between the two, since insert chooses group and flags from its results.
void WorldImpl::reinsert(ColliderRecord* r) {
    takeOut(r);
    classify(r);
    insert(r);
}

// ---- keeping up -----------------------------------------------------------------

void WorldImpl::syncDirty() {
    // The list is emptied before the work starts, so a transform that changes meanwhile is put on
    // the fresh list and handled in the next round. An entry whose flag is already down was synced
    // in between and is passed over.
    while (!dirty.empty()) {
        // Swapped with a recycled list, not a fresh one, so both keep their
        // storage from frame to frame.
        FrameList<TransformEntry*> list(dirty.begin(), dirty.end());
        dirty.clear();
        for (TransformEntry* e : list)
            if (e->dirty) syncEntry(e, false);
    }
}

// The flag goes down first, so a change made during the sync lists the entry again. ownMove counts
// only for the controller's record; another collider on the same object was carried along and
// still counts as changed.
void WorldImpl::syncEntry(TransformEntry* e, bool ownMove) {
    e->dirty = false;
    // Index loop: a record may leave the entry when it goes bad.
    for (std::size_t i = 0; i < e->records.size(); ++i)
        syncRecord(e->records[i], ownMove && e->records[i]->controller);
}

// Picks the smallest update that will do: a new attempt for a bad record, a rebuild for a new
// scale, otherwise just a new pose and box.
void WorldImpl::syncRecord(ColliderRecord* r, bool ownMove) {
    if (r->sizeBad || r->poseBad) {
        // Its scale or position may have become usable.
        if (r->sizeBad) {
            if (!buildShape(r)) return;
        }
        insert(r);
        return;
    }
    const Vec3 s = glm::abs(r->collider->transform().lossyScale());
    // Finiteness is tested on its own because a comparison with NaN is false and would pass as no
    // change. The rebuild then fails its size check, which ends the pairs and logs the reason.
    if (glm::any(glm::greaterThan(glm::abs(s - r->scale), Vec3(1e-6f))) || !isFinite(s)) {
        rebuild(r, false);
        return;
    }
    btTransform pose;
    // The exits are queued while the record still has its last good pose, which keyLess may need
    // to order them. The collider then stays out until its position is a number again.
    if (!computePose(r, pose)) {
        endPairsOf(r, true);
        takeOut(r);
        r->poseBad = true;
        insert(r); // logs once
        return;
    }
    const btTransform& was = r->object.getWorldTransform();
    // An exact comparison: a transform that was touched but ended where it was costs no box update
    // and raises no epoch.
    if (pose.getOrigin() == was.getOrigin() && pose.getBasis() == was.getBasis()) return;
    r->object.setWorldTransform(pose);
    // A collider added at step count 10 and placed before the next step is synced while the count
    // is still 10, so it stays a still one. Moved after that step, 11 > 10 makes it a mover.
    if (!r->moving && stepCount > r->addedAtStep) {
        // A collider that moves after its first step is a mover from now on;
        // its broadphase pairs have to be found again.
        r->moving = true;
        reinsert(r);
        return;
    }
    world.updateSingleAabb(&r->object);
    // A controller's own move is not counted as a change, so its steady walking does not look like
    // something that others did to it.
    if (!ownMove) r->changedEpoch = ++epoch;
}

// ---- pairs ----------------------------------------------------------------------

bool WorldImpl::isIgnored(const ColliderRecord& a, const ColliderRecord& b) const {
    // A cheap way out for the usual pair. ignoreCollision sets the flag on both colliders, so one
    // without it cannot be in the set. The flags may outlive the last ignored pair; the lookup
    // then gives the answer.
    if (!a.collider->hasIgnores_ || !b.collider->hasIgnores_) return false;
    return ignored.count(pairKey(a.serial, b.serial)) != 0;
}

// Removes the pair from everything that remembers it: overlaps, solid contacts and the touching
// lists of controllers. Only a trigger overlap queues an exit. With the key gone from overlaps,
// the next step cannot report the same exit again.
void WorldImpl::endPair(std::uint64_t key, bool sendEvents) {
    auto it = std::lower_bound(overlaps.begin(), overlaps.end(), key);
    if (it != overlaps.end() && *it == key) {
        overlaps.erase(it);
        if (sendEvents) {
            auto a = records.find(pairFirst(key)), b = records.find(pairSecond(key));
            if (a != records.end() && b != records.end()) {
                const bool aFirst = keyLess(*a->second, *b->second);
                Collider* first = aFirst ? a->second->collider : b->second->collider;
                Collider* second = aFirst ? b->second->collider : a->second->collider;
                queue({EventType::TriggerExit, Ref<Collider>(first), Ref<Collider>(second)});
            }
        }
    }
    auto c = std::lower_bound(bodyContacts.begin(), bodyContacts.end(), key);
    if (c != bodyContacts.end() && *c == key) bodyContacts.erase(c);
    for (std::uint32_t serial : {pairFirst(key), pairSecond(key)}) {
        auto r = records.find(serial);
        if (r == records.end() || !r->second->controller) continue;
        auto& t = r->second->touching;
        const std::uint32_t other = serial == pairFirst(key) ? pairSecond(key) : pairFirst(key);
        t.erase(std::remove(t.begin(), t.end(), other), t.end());
    }
}

void WorldImpl::endPairsOf(ColliderRecord* r, bool sendEvents) {
    // The keys are copied out first, because endPair erases from overlaps while this loop runs.
    std::vector<std::uint64_t> mine;
    for (std::uint64_t k : overlaps)
        if (pairFirst(k) == r->serial || pairSecond(k) == r->serial) mine.push_back(k);
    // Exits in the same fixed order as a step's.
    std::sort(mine.begin(), mine.end(), [&](std::uint64_t x, std::uint64_t y) {
        // Every key here contains r, so the pairs are ordered by the collider on the other side.
        // If one of those is no longer registered, the plain key decides, which keeps the
        // comparison defined.
        auto ox = records.find(pairFirst(x) == r->serial ? pairSecond(x) : pairFirst(x));
        auto oy = records.find(pairFirst(y) == r->serial ? pairSecond(y) : pairFirst(y));
        if (ox == records.end() || oy == records.end()) return x < y;
        return keyLess(*ox->second, *oy->second);
    });
    for (std::uint64_t k : mine)
        endPair(k, sendEvents);
    bodyContacts.erase(std::remove_if(bodyContacts.begin(), bodyContacts.end(),
                                      [&](std::uint64_t k) {
                                          return pairFirst(k) == r->serial ||
                                                 pairSecond(k) == r->serial;
                                      }),
                       bodyContacts.end());
    for (ColliderRecord* c : controllers) {
        auto& t = c->touching;
        t.erase(std::remove(t.begin(), t.end(), r->serial), t.end());
    }
    r->touching.clear();
}

// ---- events ---------------------------------------------------------------------

bool WorldImpl::keyLess(const ColliderRecord& a, const ColliderRecord& b) const {
    // Path first, then position, and the serial only for colliders that share both, as equal names
    // stacked in one place do. The serial makes two different records never compare equal, so
    // sorting has just one result.
    if (a.path != b.path) return a.path < b.path;
    const btVector3& pa = a.object.getWorldTransform().getOrigin();
    const btVector3& pb = b.object.getWorldTransform().getOrigin();
    if (pa.x() != pb.x()) return pa.x() < pb.x();
    if (pa.y() != pb.y()) return pa.y() < pb.y();
    if (pa.z() != pb.z()) return pa.z() < pb.z();
    return a.serial < b.serial;
}

void WorldImpl::flush() {
    // A callback that removes a collider or casts a ray ends up here again. The inner call returns
    // at once and leaves its events to the outer loop, so deliveries never nest and their order
    // holds.
    if (flushing) return;
    flushing = true;
    // Index loop: callbacks may queue more (an exit when they switch a
    // collider off); those come after the events already waiting.
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Copied, because a callback that queues another event may make the vector move its
        // storage, and a reference into it would dangle.
        const Event e = events[i];
        deliver(e);
    }
    events.clear();
    flushing = false;
}

// Time has passed since the event was queued, so both colliders are looked up again, and the event
// is dropped if either is gone. The second side is told only if both have outlived the callbacks
// of the first.
void WorldImpl::deliver(const Event& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    switch (e.type) {
    case EventType::TriggerEnter:
    case EventType::TriggerExit: {
        const bool enter = e.type == EventType::TriggerEnter;
        auto send = [enter](Collider& self, const Ref<Collider>& other) {
            sendToObjects(self, other, [&](Component& c) {
                if (enter)
                    c.onTriggerEnter(*other);
                else
                    c.onTriggerExit(*other);
            });
        };
        send(*a, e.b);
        if (Collider* b2 = e.b.get(); b2 && e.a) send(*b2, e.a);
        break;
    }
    case EventType::CollisionEnter: {
        sendToObjects(*a, e.b, [&](Component& c) {
            Collision col{e.b.get(), e.a.get(), e.point, e.normal};
            c.onCollisionEnter(col);
        });
        if (Collider* b2 = e.b.get(); b2 && e.a) {
            sendToObjects(*b2, e.a, [&](Component& c) {
                // The second collider gets the same point with the normal turned round, so each
                // side sees the normal pointing towards itself.
                Collision col{e.a.get(), e.b.get(), e.point, -e.normal};
                c.onCollisionEnter(col);
            });
        }
        break;
    }
    case EventType::ControllerHit: {
        // The cast relies on whoever queues a ControllerHit to put the controller in a. Only the
        // controller's own object is told, not the object it hit.
        auto* cc = static_cast<CharacterController*>(a);
        GameObject& go = cc->gameObject();
        if (go.isDestroying()) return;
        Ref<GameObject> alive(go);
        FrameList<Ref<Component>> comps;
        comps.reserve(go.components().size());
        for (const auto& c : go.components())
            comps.emplace_back(c.get());
        for (const auto& ref : comps) {
            if (!alive || !e.a || !e.b) return;
            Component* c = ref.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            ControllerHit hit{cc, e.b.get(), e.point, e.normal, e.direction, e.length};
            c->onControllerColliderHit(hit);
        }
        break;
    }
    }
}

// ---- the step -------------------------------------------------------------------

void WorldImpl::step() {
    // Bullet must have the current poses before it looks for pairs. The count goes up only after
    // the sync, so that a collider placed before its first step is not taken for a mover.
    syncDirty();
    ++stepCount;
    broadphase.calculateOverlappingPairs(&dispatcher);
    // nearCallback fills this list during the dispatch below, so it has to be empty when that
    // starts.
    stepContacts.clear();
    dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(),
                                         world.getDispatchInfo(), &dispatcher);

    FrameList<std::uint64_t> nowOverlaps, nowContacts;
    struct Begin {
        std::uint64_t key;
        Vec3 point, normal;
    };
    FrameList<Begin> begins;
    for (const StepContact& sc : stepContacts) {
        auto ia = records.find(pairFirst(sc.key)), ib = records.find(pairSecond(sc.key));
        if (ia == records.end() || ib == records.end()) continue;
        const ColliderRecord& a = *ia->second;
        const ColliderRecord& b = *ib->second;
        if (a.trigger || b.trigger) {
            // Two distances keep a pair at the edge from flickering: it begins within
            // kOverlapBegin, and once begun lasts up to kOverlapStay. The binary search needs
            // overlaps to be sorted, which the code below sees to.
            const bool was = std::binary_search(overlaps.begin(), overlaps.end(), sc.key);
            if (sc.distance <= kOverlapBegin || (was && sc.distance <= kOverlapStay))
                nowOverlaps.push_back(sc.key);
        } else {
            const bool was = std::binary_search(bodyContacts.begin(), bodyContacts.end(), sc.key);
            if (sc.distance <= kContactBegin || (was && sc.distance <= kContactStay)) {
                nowContacts.push_back(sc.key);
                // Point and normal are kept only for contacts that were not there in the step
                // before; lasting ones raise no further event.
                if (!was) begins.push_back({sc.key, sc.point, sc.normal});
            }
        }
    }
    // Sorted and without duplicates, as the set differences below, endPair and the next step's
    // searches expect.
    std::sort(nowOverlaps.begin(), nowOverlaps.end());
    nowOverlaps.erase(std::unique(nowOverlaps.begin(), nowOverlaps.end()), nowOverlaps.end());
    std::sort(nowContacts.begin(), nowContacts.end());
    nowContacts.erase(std::unique(nowContacts.begin(), nowContacts.end()), nowContacts.end());

    // What was there and is not now has ended, and the reverse has begun: from {1, 2} to {2, 3}
    // the exits are {1} and the enters {3}. This must come before overlaps is overwritten.
    FrameList<std::uint64_t> exits, enters;
    std::set_difference(overlaps.begin(), overlaps.end(), nowOverlaps.begin(), nowOverlaps.end(),
                        std::back_inserter(exits));
    std::set_difference(nowOverlaps.begin(), nowOverlaps.end(), overlaps.begin(), overlaps.end(),
                        std::back_inserter(enters));
    // Copied, not swapped: the members keep their storage from step to step.
    overlaps.assign(nowOverlaps.begin(), nowOverlaps.end());
    // Both lists are up to date before any callback runs, so a callback that removes a collider
    // ends pairs of this step and not of the last.
    bodyContacts.assign(nowContacts.begin(), nowContacts.end());

    // Each pair as (first, second) in the fixed order, and the events of a
    // kind sorted by it, so the order never depends on creation order.
    auto ordered = [&](std::uint64_t key, ColliderRecord*& first, ColliderRecord*& second) {
        auto ia = records.find(pairFirst(key)), ib = records.find(pairSecond(key));
        if (ia == records.end() || ib == records.end()) return false;
        first = ia->second, second = ib->second;
        if (keyLess(*second, *first)) std::swap(first, second);
        return true;
    };
    // Turns keys into pairs of records, sorted by the first collider and then by the second. Keys
    // whose collider is no longer registered are left out.
    auto byOrder = [&](FrameList<std::uint64_t>& keys) {
        FrameList<std::pair<ColliderRecord*, ColliderRecord*>> out;
        for (std::uint64_t k : keys) {
            ColliderRecord *f, *s;
            if (ordered(k, f, s)) out.emplace_back(f, s);
        }
        std::sort(out.begin(), out.end(), [&](const auto& x, const auto& y) {
            if (x.first != y.first) return keyLess(*x.first, *y.first);
            return keyLess(*x.second, *y.second);
        });
        return out;
    };
    // Exits are queued before enters, and enters before collisions, so an object passing from one
    // trigger straight into the next leaves the old one first.
    for (auto& [f, s] : byOrder(exits))
        queue({EventType::TriggerExit, Ref<Collider>(f->collider), Ref<Collider>(s->collider)});
    for (auto& [f, s] : byOrder(enters))
        queue({EventType::TriggerEnter, Ref<Collider>(f->collider), Ref<Collider>(s->collider)});
    if (!begins.empty()) {
        FrameList<std::uint64_t> keys;
        for (const Begin& b : begins)
            keys.push_back(b.key);
        for (auto& [f, s] : byOrder(keys)) {
            // byOrder may have swapped the two, so the key is made again to find the contact. The
            // search always succeeds as long as pairKey gives one key for both orders, since the
            // keys came from begins.
            const Begin& b = *std::find_if(begins.begin(), begins.end(), [&](const Begin& x) {
                return x.key == pairKey(f->serial, s->serial);
            });
            // The stored normal points towards the smaller serial.
            const Vec3 towardsFirst = f->serial < s->serial ? b.normal : -b.normal;
            Event e{EventType::CollisionEnter, Ref<Collider>(f->collider),
                    Ref<Collider>(s->collider), b.point, towardsFirst};
            queue(std::move(e));
        }
    }
    // Comes last, when the records collected above are no longer needed: a callback may remove a
    // collider and delete its record.
    flush();
}

// ---- ray casts ------------------------------------------------------------------

namespace {
class RayCallback : public btCollisionWorld::RayResultCallback {
  public:
    RayCallback(const btVector3& from, const btVector3& to, LayerMask mask, bool triggers)
        : from_(from), to_(to), mask_(mask), triggers_(triggers) {}

    // Checked before any exact test, so triggers nobody asked for and layers outside the mask can
    // neither be hit nor hide what lies behind them.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderRecord* r = recordOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!r) return false;
        if (r->trigger && !triggers_) return false;
        return layerInMask(r->collider->gameObject().layer(), mask_);
    }

    // Called for hits nearer than the closest so far. The value returned becomes the new limit of
    // the search, so the last hit accepted is the first along the ray.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& res,
                             bool normalInWorldSpace) override {
        const ColliderRecord* r = recordOf(res.m_collisionObject);
        const btVector3 point = from_.lerp(to_, res.m_hitFraction);
        // A hit on the plane outside its rectangle is refused by returning the old limit
        // unchanged, so the ray goes on to whatever lies beyond.
        if (r->kind == ShapeKind::Plane) {
            const btVector3 local = r->object.getWorldTransform().invXform(point);
            if (std::fabs(local.x()) > r->planeHalfX + 1e-3f ||
                std::fabs(local.z()) > r->planeHalfZ + 1e-3f)
                return m_closestHitFraction;
        }
        m_closestHitFraction = res.m_hitFraction;
        m_collisionObject = res.m_collisionObject;
        normal = normalInWorldSpace
                     ? res.m_hitNormalLocal
                     : res.m_collisionObject->getWorldTransform().getBasis() * res.m_hitNormalLocal;
        hitPoint = point;
        return res.m_hitFraction;
    }

    btVector3 normal{0, 0, 0};
    btVector3 hitPoint{0, 0, 0};

  private:
    btVector3 from_, to_;
    LayerMask mask_;
    bool triggers_;
};
} // namespace

RaycastHit WorldImpl::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                              LayerMask mask, QueryTriggers triggers) {
    // Written as a negated comparison so that a NaN distance is turned away along with zero and
    // negative ones. The length test below does the same for a direction too short to normalise.
    if (!finiteAndSane(origin) || !isFinite(direction) || !(maxDistance > 0.0f)) return {};
    const float len = glm::length(direction);
    if (!(len > 1e-12f)) return {};
    const Vec3 dir = direction / len;
    // The default distance is infinite, but Bullet needs a finite end point, so the ray is cut to
    // kMaxRayLength.
    const float dist = std::min(maxDistance, kMaxRayLength);
    // The ray should meet colliders where they are now, not where the last step saw them. Syncing
    // can end pairs, so waiting callbacks run here, before the ray is cast.
    syncDirty();
    flush();
    const btVector3 from = toBt(origin), to = toBt(origin + dir * dist);
    RayCallback cb(from, to, mask, triggers == QueryTriggers::Collide);
    world.rayTest(from, to, cb);
    if (!cb.hasHit()) return {};
    RaycastHit hit;
    hit.point = toVec(cb.hitPoint);
    btVector3 n = cb.normal;
    if (n.length2() > 1e-12f) n.normalize();
    hit.normal = toVec(n);
    // The fraction is along the shortened ray, so it is multiplied by dist and not by maxDistance:
    // 0.25 of a 40 long ray is a distance of 10.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.collider = Ref<Collider>(recordOf(cb.m_collisionObject)->collider);
    return hit;
}

} // namespace detail

// ---- PhysicsWorld ---------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(&scene), impl_(std::make_unique<detail::WorldImpl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders whose objects were moved to another scene (kept across a
    // load) carry on in that scene's world.
    std::vector<Ref<Collider>> movedOn;
    for (auto& [serial, r] : impl_->records)
        if (&r->collider->gameObject().scene() != scene_) movedOn.emplace_back(r->collider);
    // Must happen before the colliders are added elsewhere: it clears their world pointers, and
    // add() passes over a collider that still has one.
    impl_.reset();
    for (const auto& ref : movedOn)
        if (Collider* c = ref.get(); c && c->isActiveAndEnabled())
            c->gameObject().scene().system<PhysicsWorld>().add(*c);
}

// The length of the step is not used, since a step finds overlaps and contacts but moves nothing.
void PhysicsWorld::fixedStep(float) {
    impl_->step();
}

RaycastHit PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                 LayerMask layerMask, QueryTriggers triggers) {
    return impl_->raycast(origin, direction, maxDistance, layerMask, triggers);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    const std::uint64_t key = detail::pairKey(a.serial(), b.serial());
    if (ignore) {
        a.hasIgnores_ = b.hasIgnores_ = true;
        // A pair that is already ignored has nothing left to end. For a new one, endPair queues
        // the exit of a current trigger overlap, and the flush delivers it before this call
        // returns.
        if (!impl_->ignored.insert(key).second) return;
        impl_->endPair(key, true);
        impl_->flush();
    } else if (impl_->ignored.erase(key) != 0) {
        // The two may overlap now: both count as changed, so a controller
        // among them looks at the other on its next move.
        const std::uint64_t now = ++impl_->epoch;
        for (const Collider* c : {&a, &b})
            if (auto it = impl_->records.find(c->serial()); it != impl_->records.end())
                it->second->changedEpoch = now;
    }
}

bool PhysicsWorld::isIgnoring(const Collider& a, const Collider& b) const {
    return impl_->ignored.count(detail::pairKey(a.serial(), b.serial())) != 0;
}

// Counts only what takes part at the moment; a collider waiting for a usable size or position is
// left out.
std::size_t PhysicsWorld::colliderCount() const {
    std::size_t n = 0;
    for (auto& [serial, r] : impl_->records)
        if (r->inBullet) ++n;
    return n;
}

void PhysicsWorld::add(Collider& c) {
    if (c.world_) return;
    impl_->add(c);
}

// Harmless for a collider that is in no world. When events are wanted they are delivered before
// this returns, so c can still hear its own exits if its object is not being destroyed.
void PhysicsWorld::remove(Collider& c, bool sendEvents) {
    if (!c.record_) return;
    impl_->remove(c.record_, sendEvents);
    if (sendEvents) impl_->flush();
}

void PhysicsWorld::rebuild(Collider& c) {
    if (!c.record_) return;
    // Compared before the rebuild, which overwrites the record's value. Only a switch between
    // trigger and solid ends the contacts; a new size keeps them and lets the next step judge.
    const bool triggerChanged = c.record_->trigger != (c.isTrigger() && !c.record_->controller);
    impl_->rebuild(c.record_, triggerChanged);
    impl_->flush();
}

// For when a rigid body comes or goes: the colliders below it get a new owner and body state, and
// the reinsert has their pairs filtered again. Trigger overlaps are kept, while solid contacts are
// forgotten and can begin anew.
void PhysicsWorld::bodyChanged(Rigidbody& body) {
    std::vector<detail::ColliderRecord*> affected;
    for (auto& [serial, r] : impl_->records)
        if (r->collider->transform().isChildOf(body.transform())) affected.push_back(r);
    for (detail::ColliderRecord* r : affected) {
        // Contacts as a body (or not) start over.
        impl_->bodyContacts.erase(std::remove_if(impl_->bodyContacts.begin(),
                                                 impl_->bodyContacts.end(),
                                                 [&](std::uint64_t k) {
                                                     return detail::pairFirst(k) == r->serial ||
                                                            detail::pairSecond(k) == r->serial;
                                                 }),
                                  impl_->bodyContacts.end());
        impl_->reinsert(r);
    }
}

// Drops each ignored pair the collider is part of. The partners' hasIgnores_ flags stay set, which
// costs them only a lookup that finds nothing.
void PhysicsWorld::forgetIgnores(Collider& c) {
    for (auto it = impl_->ignored.begin(); it != impl_->ignored.end();)
        if (detail::pairFirst(*it) == c.serial() || detail::pairSecond(*it) == c.serial())
            it = impl_->ignored.erase(it);
        else
            ++it;
}

// The controller must be registered in this world, because its record is used without a check.
CollisionFlags PhysicsWorld::move(CharacterController& c, const Vec3& delta) {
    return impl_->move(*c.record_, delta);
}

} // namespace engine
