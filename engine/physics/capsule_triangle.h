// Where a capsule meets a triangle: the contact the terrain gives a walking capsule, found from the closest
// points of the capsule's inner segment and the triangle instead of by a general convex search.
#pragma once

#include <LinearMath/btVector3.h>

namespace wh {

struct CapsuleTriangleContact {
  btVector3 normal;             // from the triangle towards the capsule, unit length
  btVector3 point_on_triangle;  // where the contact lies on the triangle
  btScalar separation;          // of the capsule's surface from the triangle; negative when they overlap
};

// The contact of the capsule round the segment from `p` to `q` with the triangle `a`, `b`, `c` (either side),
// when they are at most `max_separation` apart. A segment passing through the triangle is pushed back out
// along the face normal to the side its middle lies on. False for a triangle without area.
bool CapsuleMeetsTriangle(const btVector3& p, const btVector3& q, btScalar radius, const btVector3& a,
                          const btVector3& b, const btVector3& c, btScalar max_separation,
                          CapsuleTriangleContact& contact);

}  // namespace wh
