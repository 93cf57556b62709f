#include "engine/physics/convex_overlap.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace wh {

bool ConvexShapesOverlap(const btConvexShape& a, const btTransform& pose_a, const btConvexShape& b,
                         const btTransform& pose_b) {
  btVector3 guess = pose_b.getOrigin() - pose_a.getOrigin();
  if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
  btGjkEpaSolver2::sResults result;
  // GJK works on the shapes without their margins: a shape is its core grown by its margin all round.
  if (btGjkEpaSolver2::Distance(&a, pose_a, &b, pose_b, guess, result)) {
    return result.distance <= a.getMargin() + b.getMargin();
  }
  return true;  // the cores overlap (or GJK gave up on cores that touch)
}

}  // namespace wh
