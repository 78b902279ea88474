// Collide-and-slide for the character controller, on Bullet's convex sweeps.
//
// Bullet's sweeps have two habits this code works around: a sweep that ends
// exactly in contact reports nothing, so every cast is made skinWidth longer
// than the move and the capsule stops skinWidth short; and a sweep that
// starts inside something never pushes out, so overlaps are resolved first
// with a contact test, whenever something may have moved into the capsule.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/recycling_allocator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/convex_sweep.h"
#include "engine/physics/world_impl.h"

namespace engine::detail {

namespace {

constexpr float kTie = 1e-5f;         // sweep fractions this close touch together
constexpr float kFlagNormalY = 0.05f; // steeper than this is a side, not below or above
constexpr int kMaxSlides = 4;
constexpr int kMaxPushes = 4;

bool blocksController(const WorldImpl& w, const ColliderRecord& self, const ColliderRecord* r) {
    if (!r || r == &self || r->trigger) return false;
    if (w.isIgnored(self, *r)) return false;
    // The controller's own object and whatever rides on it never block it.
    return !r->collider->transform().isChildOf(self.collider->transform());
}

bool insidePlane(const ColliderRecord& r, const btVector3& p) {
    if (r.kind != ShapeKind::Plane) return true;
    const btVector3 local = r.object.getWorldTransform().invXform(p);
    return std::fabs(local.x()) <= r.planeHalfX + 1e-3f &&
           std::fabs(local.z()) <= r.planeHalfZ + 1e-3f;
}

CollisionFlags flagOf(const Vec3& n) {
    if (n.y > kFlagNormalY) return CollisionBelow;
    if (n.y < -kFlagNormalY) return CollisionAbove;
    return CollisionSides;
}

struct SweepHit {
    ColliderRecord* rec;
    float fraction;
    Vec3 normal;
    Vec3 point;
};

class SweepCallback : public btCollisionWorld::ConvexResultCallback {
  public:
    SweepCallback(const WorldImpl& w, const ColliderRecord& self) : w_(w), self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocksController(w_, self_,
                                recordOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& res,
                             bool normalInWorldSpace) override {
        ColliderRecord* r = recordOf(res.m_hitCollisionObject);
        const btVector3 n =
            normalInWorldSpace
                ? res.m_hitNormalLocal
                : res.m_hitCollisionObject->getWorldTransform().getBasis() * res.m_hitNormalLocal;
        if (!r || !insidePlane(*r, res.m_hitPointLocal)) return m_closestHitFraction;
        const float f = res.m_hitFraction;
        if (hits.empty() || f < best) best = f;
        hits.push_back({r, f, toVec(n), toVec(res.m_hitPointLocal)});
        hits.erase(std::remove_if(hits.begin(), hits.end(),
                                  [&](const SweepHit& h) { return h.fraction > best + kTie; }),
                   hits.end());
        // Let hits tied with the best through, so the touch set does not
        // depend on which of them the broadphase offered first.
        m_closestHitFraction = std::min(best + kTie, 1.0f);
        return f;
    }

    FrameList<SweepHit> hits;
    float best = 1.0f;

  private:
    const WorldImpl& w_;
    const ColliderRecord& self_;
};

// Colliders the controller overlaps; with `since`, only those that appeared
// or moved after that epoch.
class PenetrationCallback : public btCollisionWorld::ContactResultCallback {
  public:
    PenetrationCallback(const WorldImpl& w, const ColliderRecord& self, std::uint64_t since)
        : w_(w), self_(self), since_(since) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderRecord* r = recordOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return blocksController(w_, self_, r) && r->changedEpoch > since_;
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const bool selfIs0 = w0->getCollisionObject() == &self_.object;
        ColliderRecord* other =
            recordOf(selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject());
        if (!other) return 0;
        const btVector3& onOther = selfIs0 ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
        if (!insidePlane(*other, onOther)) return 0;
        if (cp.getDistance() < depth) {
            depth = cp.getDistance();
            // Bullet's normal points from the second object to the first.
            normal = toVec(selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
            point = toVec(onOther);
            rec = other;
        }
        return 0;
    }

    ColliderRecord* rec = nullptr;
    float depth = 0.0f;
    Vec3 normal{0.0f}, point{0.0f};

  private:
    const WorldImpl& w_;
    const ColliderRecord& self_;
    std::uint64_t since_;
};

// Horizontal climbs walkable surfaces; Raised (the second try of a step)
// climbs nothing, so a step is never higher than stepOffset.
enum class Mode { Horizontal, Raised, Up, Down };

struct Mover {
    WorldImpl& w;
    ColliderRecord& self;
    btConvexShape* shape;
    float skin, step, cosSlope;
    Vec3 pos{0.0f};
    float moved = 0.0f;
    CollisionFlags flags = CollisionNone;
    FrameList<Touch> touches{};

    struct Sweep {
        bool hit = false;
        float travel = 0.0f;
        Vec3 normal{0.0f};
        bool walkable = false;
        FrameList<SweepHit> hits;
    };
    struct Slide {
        Vec3 end{0.0f};
        float moved = 0.0f;
        bool blocked = false;
        CollisionFlags flags = CollisionNone;
        FrameList<Touch> touches;
    };

    // The face a point lies on says more about footing than the contact
    // normal does: on a box's rounded edge the contact normal leans, the top
    // face does not.
    Vec3 surfaceNormal(const SweepHit& h) const {
        const btTransform& t = h.rec->object.getWorldTransform();
        if (h.rec->kind == ShapeKind::Plane) return toVec(t.getBasis().getColumn(1));
        if (h.rec->kind != ShapeKind::Box) return h.normal;
        const btVector3 local = t.invXform(toBt(h.point));
        const Vec3 half = h.rec->boxHalf;
        const float tol = std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})) + 0.005f;
        const bool preferUp = h.normal.y > kFlagNormalY;
        Vec3 best = h.normal;
        float bestScore = -2.0f;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(local[i]) < half[i] - tol) continue;
            const Vec3 n = toVec(t.getBasis().getColumn(i)) * (local[i] < 0 ? -1.0f : 1.0f);
            const float score = preferUp ? n.y : glm::dot(n, h.normal);
            if (score > bestScore) bestScore = score, best = n;
        }
        return best;
    }

    // With `backOff`, a surface already nearer than skinWidth pushes the
    // capsule back out to it (used downwards, so standing restores the skin).
    Sweep sweep(const Vec3& from, const Vec3& dir, float dist, bool backOff = false) {
        Sweep out;
        const float cast = dist + skin;
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(toBt(from));
        b.setOrigin(toBt(from + dir * cast));
        SweepCallback cb(w, self);
        convexSweep(w.world, *shape, a, b, cb);
        if (cb.hits.empty()) return out;
        std::sort(cb.hits.begin(), cb.hits.end(),
                  [&](const SweepHit& x, const SweepHit& y) { return w.keyLess(*x.rec, *y.rec); });
        for (SweepHit& h : cb.hits) {
            const float len = glm::length(h.normal);
            h.normal = len > 1e-6f ? h.normal / len : -dir;
            if (glm::dot(h.normal, dir) > 0.0f) h.normal = -h.normal;
        }
        out.hit = true;
        out.normal = cb.hits.front().normal;
        // Stop skinWidth short of the surface measured along its normal, not
        // along the motion, or slanted moves creep into the skin.
        const float hitDistance = cb.best * cast;
        const float facing = std::max(-glm::dot(dir, out.normal), 0.2f);
        out.travel = std::max(backOff ? -skin : 0.0f, hitDistance - skin / facing);
        out.walkable = surfaceNormal(cb.hits.front()).y >= cosSlope - 1e-4f;
        out.hits = std::move(cb.hits);
        return out;
    }

    void record(const Sweep& s, const Vec3& dir, float movedSoFar, FrameList<Touch>& into,
                CollisionFlags& f) {
        for (const SweepHit& h : s.hits) {
            into.push_back({h.rec, h.point, h.normal, dir, movedSoFar});
            f |= flagOf(h.normal);
        }
    }

    Slide slide(Vec3 p, const Vec3& motion, Mode mode, float movedBefore) {
        Slide out;
        Vec3 remaining = motion;
        Vec3 planes[2];
        int planeCount = 0;
        float m = movedBefore;
        for (int i = 0; i < kMaxSlides; ++i) {
            const float len = glm::length(remaining);
            if (len < 1e-6f) break;
            const Vec3 dir = remaining / len;
            const Sweep s = sweep(p, dir, len, mode == Mode::Down);
            if (!s.hit) {
                p += remaining;
                m += len;
                break;
            }
            p += dir * s.travel;
            m += s.travel;
            record(s, dir, m, out.touches, out.flags);
            if (mode == Mode::Down && s.walkable) break; // stands on it
            Vec3 n = s.normal;
            if ((mode == Mode::Horizontal && n.y < cosSlope - 1e-4f) || mode == Mode::Raised) {
                // Too steep to walk up: slide along it as along a wall.
                out.blocked = true;
                const Vec3 flat(n.x, 0.0f, n.z);
                const float fl = glm::length(flat);
                if (fl > 1e-4f) n = flat / fl;
            }
            remaining -= dir * s.travel;
            remaining -= n * glm::dot(remaining, n);
            if (planeCount > 0 && glm::dot(remaining, planes[planeCount - 1]) < -1e-6f) {
                // Two surfaces at once: follow their crease.
                const Vec3 crease = glm::cross(planes[planeCount - 1], n);
                const float cl2 = glm::dot(crease, crease);
                remaining = cl2 > 1e-8f ? crease * (glm::dot(remaining, crease) / cl2) : Vec3(0.0f);
            }
            if (planeCount < 2) {
                planes[planeCount++] = n;
            } else {
                planes[0] = planes[1];
                planes[1] = n;
            }
            if (glm::dot(remaining, motion) <= 1e-9f) break; // never back against the move
        }
        out.end = p;
        out.moved = m;
        return out;
    }

    void take(Slide& s) {
        pos = s.end;
        moved = s.moved;
        flags |= s.flags;
        touches.insert(touches.end(), s.touches.begin(), s.touches.end());
    }

    void pushOut() {
        // The last move left the capsule clear of everything, so only what
        // appeared or moved since can be in it now, unless the capsule was
        // itself put somewhere. Against a road of many triangles that spares
        // the test of every one of them at every move.
        std::uint64_t since =
            self.leftClear && self.changedEpoch <= self.seenEpoch ? self.seenEpoch : 0;
        self.leftClear = false;
        for (int pass = 0; pass < kMaxPushes; ++pass) {
            btTransform t;
            t.setIdentity();
            t.setOrigin(toBt(pos));
            self.object.setWorldTransform(t);
            PenetrationCallback cb(w, self, since);
            w.world.contactTest(&self.object, cb);
            if (!cb.rec || cb.depth > -1e-4f) {
                self.leftClear = true;
                break;
            }
            since = 0; // pushed somewhere new: anything may be there
            pos += cb.normal * (skin - cb.depth);
            touches.push_back({cb.rec, cb.point, cb.normal, cb.normal, 0.0f});
            flags |= flagOf(cb.normal);
        }
    }
};

} // namespace

CollisionFlags WorldImpl::move(ColliderRecord& self, const Vec3& delta) {
    CharacterController& cc = *self.controller;
    if (!isFinite(delta) || glm::any(glm::greaterThan(glm::abs(delta), Vec3(kMaxCoordinate)))) {
        if (!cc.badMoveLogged_) {
            cc.badMoveLogged_ = true;
            Log::line("CharacterController on \"", cc.gameObject().name(),
                      "\": a move that is not a finite number was dropped");
        }
        return cc.flags_;
    }
    cc.badMoveLogged_ = false;
    syncDirty();
    if (!self.inBullet) {
        // Left out of physics: it still goes where it is told, touching nothing.
        if (!self.poseBad) {
            Transform& t = cc.transform();
            t.setPosition(t.position() + delta);
        }
        cc.flags_ = CollisionNone;
        flush();
        return cc.flags_;
    }

    const float radius = self.radius;
    Mover m{*this,
            self,
            static_cast<btConvexShape*>(self.shape),
            std::clamp(std::isfinite(cc.skinWidth) ? cc.skinWidth : 0.08f, 0.001f, radius),
            std::clamp(std::isfinite(cc.stepOffset) ? cc.stepOffset : 0.0f, 0.0f, self.height),
            std::cos(glm::radians(
                std::clamp(std::isfinite(cc.slopeLimit) ? cc.slopeLimit : 45.0f, 0.0f, 90.0f)))};
    const Vec3 start = toVec(self.object.getWorldTransform().getOrigin());
    m.pos = start;
    const bool wasGrounded = cc.isGrounded();

    if (self.seenEpoch != epoch) m.pushOut();

    const Vec3 horizontal(delta.x, 0.0f, delta.z);
    const float vertical = delta.y;
    const float horizontalLength = glm::length(horizontal);
    if (horizontalLength > 1e-6f) {
        Mover::Slide plain = m.slide(m.pos, horizontal, Mode::Horizontal, m.moved);
        bool stepped = false;
        // Blocked low down while walking: try again a step higher, and keep
        // that only if it gets further and lands on something walkable.
        if (plain.blocked && m.step > 1e-4f && vertical <= 0.0f && wasGrounded) {
            const Mover::Sweep up = m.sweep(m.pos, kUp, m.step);
            const float climb = up.hit ? up.travel : m.step;
            if (climb > 1e-4f) {
                Mover::Slide high =
                    m.slide(m.pos + kUp * climb, horizontal, Mode::Raised, m.moved + climb);
                const Mover::Sweep down = m.sweep(high.end, kDown, climb);
                const Vec3 along = horizontal / horizontalLength;
                const float plainGain = glm::dot(plain.end - m.pos, along);
                const float highGain = glm::dot(high.end - m.pos, along);
                const Vec3 landed = high.end + kDown * down.travel;
                // Measured from the ground under the feet to the highest
                // point landed on: a rounded bottom must not sneak up more.
                const float groundY = m.pos.y - self.height * 0.5f - m.skin;
                const float stepHeight =
                    down.hit ? down.hits.front().point.y - groundY : m.step + 1.0f;
                if (down.hit && down.walkable && highGain > plainGain + 1e-4f &&
                    stepHeight <= m.step + 1e-3f && landed.y >= m.pos.y - 1e-4f) {
                    high.end = landed;
                    high.moved += down.travel;
                    m.record(down, kDown, high.moved, high.touches, high.flags);
                    m.take(high);
                    stepped = true;
                }
            }
        }
        if (!stepped) m.take(plain);
    }

    if (vertical > 1e-7f) {
        Mover::Slide s = m.slide(m.pos, kUp * vertical, Mode::Up, m.moved);
        m.take(s);
    } else {
        bool onGround = false;
        if (vertical < -1e-7f) {
            Mover::Slide s = m.slide(m.pos, kDown * -vertical, Mode::Down, m.moved);
            onGround = hasFlags(s.flags, CollisionBelow);
            m.take(s);
        }
        if (!onGround && wasGrounded && m.step > 1e-4f) {
            // Keep to the ground going down slopes and steps.
            const Mover::Sweep s = m.sweep(m.pos, kDown, m.step, true);
            if (s.hit && s.walkable) {
                m.pos += kDown * s.travel;
                m.moved += s.travel;
                m.record(s, kDown, m.moved, m.touches, m.flags);
            }
        }
    }

    const Vec3 displacement = m.pos - start;
    if (glm::dot(displacement, displacement) > 0.0f) {
        Transform& t = cc.transform();
        t.setPosition(t.position() + displacement);
        syncEntry(self.entry, true);
    } else {
        btTransform t;
        t.setIdentity();
        t.setOrigin(toBt(start));
        self.object.setWorldTransform(t);
    }
    self.seenEpoch = epoch;
    cc.flags_ = m.flags;
    const CollisionFlags result = m.flags; // a callback may take the controller away

    // The first touch of each collider, in the order they were touched.
    FrameList<const Touch*> firsts;
    for (const Touch& t : m.touches)
        if (std::none_of(firsts.begin(), firsts.end(),
                         [&](const Touch* f) { return f->rec == t.rec; }))
            firsts.push_back(&t);
    FrameList<std::uint32_t> now;
    for (const Touch* t : firsts)
        now.push_back(t->rec->serial);
    std::sort(now.begin(), now.end());
    const FrameList<std::uint32_t> before(self.touching.begin(), self.touching.end());
    self.touching.assign(now.begin(), now.end()); // keeps its storage from move to move
    for (const Touch* t : firsts) {
        queue({EventType::ControllerHit, Ref<Collider>(&cc), Ref<Collider>(t->rec->collider),
               t->point, t->normal, t->direction, t->moved});
        if (!std::binary_search(before.begin(), before.end(), t->rec->serial))
            queue({EventType::CollisionEnter, Ref<Collider>(&cc), Ref<Collider>(t->rec->collider),
                   t->point, t->normal});
    }
    flush();
    return result;
}

} // namespace engine::detail
