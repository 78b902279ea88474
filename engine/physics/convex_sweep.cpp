#include "engine/physics/convex_sweep.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>

namespace engine::detail {

namespace {

// Bullet's time-of-impact search stops within a millimetre of contact; a
// triangle whose margin the shape never comes nearer than this cannot be hit.
constexpr btScalar kReachSlack = 0.01f;

// Bullet's triangle sweep, with a plane test in front of it.
class TriangleSweep final : public btTriangleConvexcastCallback {
  public:
    TriangleSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                  const btCollisionObject& object, const btConcaveShape& mesh,
                  btCollisionWorld::ConvexResultCallback& result)
        : btTriangleConvexcastCallback(&shape, from, to, object.getWorldTransform(),
                                       mesh.getMargin()),
          result_(result), object_(object) {
        const btTransform toObject = object.getWorldTransform().inverse();
        fromLocal = toObject * from.getOrigin();
        toLocal = toObject * to.getOrigin();
        shapeAxes_ = toObject.getBasis() * from.getBasis();
        if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            capsuleAxis_ = shapeAxes_.getColumn(capsule.getUpAxis());
            halfLength_ = capsule.getHalfHeight();
            radius_ = capsule.getRadius();
        } else if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            radius_ = static_cast<const btSphereShape&>(shape).getRadius();
        }
        m_hitFraction = result.m_closestHitFraction;
        m_allowedPenetration = 0.0f;
    }

    void processTriangle(btVector3* triangle, int part, int index) override {
        if (outOfReach(triangle)) return;
        btTriangleConvexcastCallback::processTriangle(triangle, part, index);
    }

    btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int part,
                       int index) override {
        if (fraction > result_.m_closestHitFraction) return fraction;
        btCollisionWorld::LocalShapeInfo info{part, index};
        btCollisionWorld::LocalConvexResult hit(&object_, &info, normal, point, fraction);
        return result_.addSingleResult(hit, true); // the normal is in world space
    }

    btVector3 fromLocal, toLocal; // the shape's centre at both ends, in the object's space

  private:
    // Whether the shape, from one end of the sweep to the other, keeps clear
    // of the triangle and its margin along one of four axes: the triangle's
    // normal (clear of both faces) and, in its plane, the outward normal of
    // each edge (clear beyond that edge).
    bool outOfReach(const btVector3* t) const {
        btVector3 n = (t[1] - t[0]).cross(t[2] - t[0]);
        const btScalar length2 = n.length2();
        if (!(length2 > SIMD_EPSILON)) return false; // degenerate: left to Bullet
        n /= btSqrt(length2);
        const btScalar reach = m_triangleCollisionMargin + kReachSlack;
        const Span across = span(n, t[0]);
        if (across.nearest > reach || across.farthest < -reach) return true;
        for (int i = 0; i < 3; ++i) {
            const btVector3& a = t[i];
            const btVector3 outward = (t[(i + 1) % 3] - a).cross(n).normalized();
            if (span(outward, a).nearest > reach) return true;
        }
        return false;
    }

    // How far along `axis`, from `origin`, the shape reaches over the sweep.
    // A convex shape moved without turning spans from its nearest support
    // point at one end of the move to its farthest at the other.
    struct Span {
        btScalar nearest, farthest;
    };
    Span span(const btVector3& axis, const btVector3& origin) const {
        btScalar ahead, behind;
        if (radius_ > 0.0f) {
            // Capsules and balls reach as far either way: no support search.
            ahead = radius_ + halfLength_ * btFabs(axis.dot(capsuleAxis_));
            behind = -ahead;
        } else {
            const btVector3 inShape = axis * shapeAxes_; // the axis in the shape's own frame
            ahead = axis.dot(shapeAxes_ * m_convexShape->localGetSupportingVertex(inShape));
            behind = axis.dot(shapeAxes_ * m_convexShape->localGetSupportingVertex(-inShape));
        }
        const btScalar a = axis.dot(fromLocal - origin), b = axis.dot(toLocal - origin);
        return {std::min(a, b) + behind, std::max(a, b) + ahead};
    }

    btCollisionWorld::ConvexResultCallback& result_;
    const btCollisionObject& object_;
    btMatrix3x3 shapeAxes_;
    // A capsule's axis in the object's space, half its straight length and
    // its radius; a ball is a capsule of no length. Other shapes: radius 0.
    btVector3 capsuleAxis_{0, 0, 0};
    btScalar halfLength_ = 0.0f, radius_ = 0.0f;
};

void sweepTriangles(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                    const btCollisionObject& object,
                    btCollisionWorld::ConvexResultCallback& result) {
    // Bullet's walk over a mesh's tree is not const, though it changes nothing.
    btCollisionShape* s = const_cast<btCollisionShape*>(object.getCollisionShape());
    TriangleSweep sweep(shape, from, to, object, *static_cast<const btConcaveShape*>(s), result);
    // The shape's box turned into the object's space, as Bullet makes it.
    const btTransform turned(object.getWorldTransform().getBasis().transposeTimes(to.getBasis()));
    btVector3 boxMin, boxMax;
    shape.getAabb(turned, boxMin, boxMax);
    if (s->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        // The mesh's own tree walks the swept box.
        static_cast<btBvhTriangleMeshShape*>(s)->performConvexcast(&sweep, sweep.fromLocal,
                                                                   sweep.toLocal, boxMin, boxMax);
        return;
    }
    btVector3 lo = sweep.fromLocal, hi = sweep.fromLocal;
    lo.setMin(sweep.toLocal);
    hi.setMax(sweep.toLocal);
    static_cast<const btConcaveShape*>(s)->processAllTriangles(&sweep, lo + boxMin, hi + boxMax);
}

class SweepVisitor final : public btBroadphaseRayCallback {
  public:
    SweepVisitor(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 btCollisionWorld::ConvexResultCallback& result)
        : shape_(shape), from_(from), to_(to), result_(result) {
        const btVector3 travel = to.getOrigin() - from.getOrigin();
        const btScalar length = travel.length();
        const btVector3 dir = length > 0.0f ? travel / length : btVector3(0, 0, 0);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = length;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result_.m_closestHitFraction == 0.0f) return false; // nothing can come sooner
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* s = object->getCollisionShape();
        if (s->isConcave() && s->getShapeType() != STATIC_PLANE_PROXYTYPE)
            sweepTriangles(shape_, from_, to_, *object, result_);
        else
            btCollisionWorld::objectQuerySingle(&shape_, from_, to_, object, s,
                                                object->getWorldTransform(), result_, 0.0f);
        return true;
    }

  private:
    const btConvexShape& shape_;
    const btTransform& from_;
    const btTransform& to_;
    btCollisionWorld::ConvexResultCallback& result_;
};

} // namespace

void convexSweep(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, btCollisionWorld::ConvexResultCallback& callback) {
    btVector3 boxMin, boxMax;
    shape.getAabb(btTransform(from.getBasis()), boxMin, boxMax);
    SweepVisitor visitor(shape, from, to, callback);
    world.getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), visitor, boxMin, boxMax);
}

} // namespace engine::detail
