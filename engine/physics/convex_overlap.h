// Yes-or-no overlap tests of convex Bullet shapes with each other and with the terrain, for trigger pairs.
#pragma once

class btConcaveShape;
class btConvexShape;
class btTransform;

namespace wh {

// By GJK alone, or for a ball or capsule and a box or a triangle by their exact distance: much cheaper than
// Bullet's contact generation, which also measures how deep the shapes overlap (a body deep inside a trigger
// costs the most there). Shapes just touching count as overlapping.
bool ConvexShapesOverlap(const btConvexShape& a, const btTransform& pose_a, const btConvexShape& b,
                         const btTransform& pose_b);

// Whether the convex shape overlaps any of the triangles of `ground` (a terrain) near it.
bool ConvexMeetsTriangles(const btConvexShape& shape, const btTransform& pose, const btConcaveShape& ground,
                          const btTransform& ground_pose);

}  // namespace wh
