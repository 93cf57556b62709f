// A yes-or-no overlap test of two convex Bullet shapes, for trigger pairs.
#pragma once

class btConvexShape;
class btTransform;

namespace wh {

// By GJK alone, or for a ball or capsule and a box by their exact distance: much cheaper than Bullet's
// contact generation, which also measures how deep the shapes overlap (a body deep inside a trigger costs the
// most there). Shapes just touching count as overlapping.
bool ConvexShapesOverlap(const btConvexShape& a, const btTransform& pose_a, const btConvexShape& b,
                         const btTransform& pose_b);

}  // namespace wh
