#pragma once
// A convex sweep through the world, as btCollisionWorld::convexSweepTest
// makes it, with one saving: against triangle meshes and terrain, a triangle
// whose plane the swept shape never comes near is passed over before Bullet's
// time-of-impact search, which costs about a microsecond a triangle. A
// character moving along a road sweeps across the triangles it stands on
// every frame without touching them; this is where its moves spent their time.
//
// The objects are offered to the callback in the broadphase's order, and
// every triangle that could be touched goes through Bullet's own test, so
// the hits are the ones convexSweepTest would report.

#include <btBulletCollisionCommon.h>

namespace engine::detail {

// The sweep moves `shape` from `from` to `to` without turning it (the two
// rotations must match; the controllers' capsules stay upright).
void convexSweep(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, btCollisionWorld::ConvexResultCallback& callback);

} // namespace engine::detail
