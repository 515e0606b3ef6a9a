#pragma once
// Whether two convex collision shapes overlap at their poses: a yes or no, with no contact points. Used
// for trigger volumes, which need nothing more. The geometry is the one Bullet's own narrow phase sees,
// so that a trigger's events do not depend on which of the two decides: two boxes meet as sharp boxes;
// a box meets a sphere or a capsule with its edges rounded by its collision margin (a few centimetres at
// most), since Bullet's convex test grows the box's shrunk core by that margin. Touching counts.
//
// Private to the physics world's source files (Bullet types).
#include <btBulletCollisionCommon.h>

namespace eng::phys {

enum class OverlapTest { Apart, Overlapping, Unsupported };

// Boxes, spheres and capsules (along any axis); anything else is Unsupported.
OverlapTest shapesOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                          const btTransform& poseB);

}  // namespace eng::phys
