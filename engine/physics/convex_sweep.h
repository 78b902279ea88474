#pragma once
// A convex sweep through the world, as btCollisionWorld::convexSweepTest
// makes it, made cheap against triangle meshes and terrain, where Bullet's
// time-of-impact search costs about a microsecond a triangle. A character
// riding a road sweeps across the triangles it stands on at every move:
// - a triangle the swept shape never comes near (along its normal or beyond
//   one of its edges) is passed over;
// - a capsule or ball coming down inside a triangle's face is given the exact
//   moment and point it lands, where Bullet's search stops up to 2 mm short;
// - edges, corners and starts already touching go to Bullet as before.
// The objects are offered to the callback in the broadphase's order.

#include <btBulletCollisionCommon.h>

namespace engine::detail {

// The sweep moves `shape` from `from` to `to` without turning it (the two
// rotations must match; the controllers' capsules stay upright).
void convexSweep(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, btCollisionWorld::ConvexResultCallback& callback);

} // namespace engine::detail
