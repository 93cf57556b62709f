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

// The capsule round the segment from `p` to `q`, with what the test of every triangle under it reuses.
struct CapsuleSegment {
  CapsuleSegment(const btVector3& p, const btVector3& q, btScalar radius, btScalar max_separation);

  btVector3 p, q;
  btVector3 middle;  // of the segment
  btVector3 along;   // q - p
  btScalar length2;  // of `along`
  btScalar radius;
  btScalar max_separation;
  btScalar reach;  // radius + max_separation
};

// The contact of the capsule with the triangle `a`, `b`, `c` (either side), when they are at most
// `max_separation` apart. A segment passing through the triangle is pushed back out along the face normal to
// the side its middle lies on. False for a triangle without area.
bool CapsuleMeetsTriangle(const CapsuleSegment& capsule, const btVector3& a, const btVector3& b,
                          const btVector3& c, CapsuleTriangleContact& contact);

inline bool CapsuleMeetsTriangle(const btVector3& p, const btVector3& q, btScalar radius, const btVector3& a,
                                 const btVector3& b, const btVector3& c, btScalar max_separation,
                                 CapsuleTriangleContact& contact) {
  return CapsuleMeetsTriangle(CapsuleSegment(p, q, radius, max_separation), a, b, c, contact);
}

}  // namespace wh
