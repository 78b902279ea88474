#include "engine/physics/convex_sweep.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>

namespace engine::detail {

namespace {

// Bullet's time-of-impact search stops within a millimetre of contact; a
// triangle whose margin the shape never comes nearer than this cannot be hit.
constexpr btScalar kReachSlack = 0.01f;
// Landings worked out here, not by Bullet, start at least this far off the
// plane (metres), come down at least this far inside the edges, and have a
// capsule this far from lying flat (the cosine of its axis to the normal).
constexpr btScalar kNearContact = 0.005f;
constexpr btScalar kInside = 1e-4f;
constexpr btScalar kLying = 1e-3f;

// Bullet's triangle sweep, with the reach test and the face landing in
// front of it.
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
        btVector3 n = (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
        const btScalar length2 = n.length2();
        if (length2 > SIMD_EPSILON) { // degenerate ones are left to Bullet
            n /= btSqrt(length2);
            if (outOfReach(triangle, n)) return;
            if (radius_ > 0.0f && landsOnFace(triangle, n, part, index)) return;
        }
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
    // normal `n` (clear of both faces) and, in its plane, the outward normal
    // of each edge (clear beyond that edge).
    bool outOfReach(const btVector3* t, const btVector3& n) const {
        const btScalar reach = m_triangleCollisionMargin + kReachSlack;
        const Span across = span(n, t[0]);
        if (across.nearest > reach || across.farthest < -reach) return true;
        for (int i = 0; i < 3; ++i)
            if (span(outward(t, n, i), t[i]).nearest > reach) return true;
        return false;
    }

    // A capsule or ball closing on a triangle's plane meets it first at its
    // lowest point. When that point comes down inside the triangle, the sweep
    // meets the triangle there, at the moment the gap closes: the answer
    // Bullet's search reaches in one step for such a landing, found without
    // it. Returns false to leave the triangle to Bullet: a start already
    // (nearly) touching, a capsule lying along the plane, a landing at or
    // past an edge.
    bool landsOnFace(const btVector3* t, btVector3 n, int part, int index) {
        btScalar above = n.dot(fromLocal - t[0]);
        if (above < 0.0f) {
            n = -n; // the face towards the shape
            above = -above;
        }
        const btScalar tilt = n.dot(capsuleAxis_);
        if (halfLength_ > 0.0f && btFabs(tilt) < kLying) return false;
        const btVector3 lowest =
            fromLocal - capsuleAxis_ * (tilt >= 0.0f ? halfLength_ : -halfLength_);
        const btScalar reach = radius_ + m_triangleCollisionMargin;
        const btScalar gap = n.dot(lowest - t[0]) - reach;
        if (gap < kNearContact) return false;
        const btVector3 travel = toLocal - fromLocal;
        const btScalar closing = -n.dot(travel);
        if (closing <= gap) return true; // moving off, along, or not far enough to meet it
        const btScalar fraction = gap / closing;
        const btVector3 touch = lowest + travel * fraction - n * reach; // on the plane
        for (int i = 0; i < 3; ++i)
            if (outward(t, n, i).dot(touch - t[i]) > -kInside) return false;
        if (fraction < m_hitFraction)
            reportHit(m_triangleToWorld.getBasis() * n,
                      m_triangleToWorld * (touch + n * m_triangleCollisionMargin), fraction, part,
                      index);
        return true;
    }

    // The outward normal, in the triangle's plane, of the edge from corner i.
    static btVector3 outward(const btVector3* t, const btVector3& n, int i) {
        return (t[(i + 1) % 3] - t[i]).cross(n).normalized();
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
