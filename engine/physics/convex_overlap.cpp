#include "engine/physics/convex_overlap.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <optional>

#include "engine/physics/capsule_triangle.h"

namespace wh {
namespace {

// A capsule or a ball: every point within `radius` of the segment from `p` to `q` (one point for a ball).
struct RoundedSegment {
  btVector3 p, q;
  btScalar radius;
};

std::optional<RoundedSegment> AsRoundedSegment(const btConvexShape& shape, const btTransform& pose) {
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    return RoundedSegment{pose.getOrigin(), pose.getOrigin(),
                          static_cast<const btSphereShape&>(shape).getRadius()};
  }
  if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    btVector3 half(0, 0, 0);
    half[capsule.getUpAxis()] = capsule.getHalfHeight();
    return RoundedSegment{pose(-half), pose(half), capsule.getRadius()};
  }
  return std::nullopt;
}

// The squared distance from the segment p + t d (t in [0, 1]) to the box of half extents `half` round the
// origin. Between the points where the segment crosses a face's plane, each axis is either inside its slab or
// outside it on one side, so the squared distance is one quadratic in t there: the least of their minima.
btScalar SegmentBoxDistanceSquared(const btVector3& p, const btVector3& d, const btVector3& half) {
  btScalar breaks[8] = {0, 1};  // 0, then the crossings in order, then 1
  int count = 2;
  for (int axis = 0; axis < 3; ++axis) {
    if (d[axis] == 0) continue;
    for (btScalar bound : {-half[axis], half[axis]}) {
      const btScalar t = (bound - p[axis]) / d[axis];
      if (!(t > 0 && t < 1)) continue;
      int at = count++;  // kept in order as they come: at most six
      for (; breaks[at - 1] > t; --at) breaks[at] = breaks[at - 1];
      breaks[at] = t;
    }
  }
  btScalar best = SIMD_INFINITY;
  for (int k = 0; k + 1 < count; ++k) {
    const btScalar from = breaks[k], to = breaks[k + 1], middle = (from + to) / 2;
    btScalar a = 0, b = 0, c = 0;  // the squared distance is a t^2 + b t + c on [from, to]
    for (int axis = 0; axis < 3; ++axis) {
      const btScalar x = p[axis] + d[axis] * middle;
      if (x >= -half[axis] && x <= half[axis]) continue;
      const btScalar outside = p[axis] - (x < 0 ? -half[axis] : half[axis]);  // at t = 0
      a += d[axis] * d[axis];
      b += 2 * outside * d[axis];
      c += outside * outside;
    }
    const btScalar t = a > 0 ? std::clamp(-b / (2 * a), from, to) : from;
    best = std::min(best, (a * t + b) * t + c);
  }
  return best;
}

// For a ball or capsule and a box or a triangle: exact and far cheaper than GJK. A box or triangle is its
// core grown by its margin all round, as GJK sees it.
std::optional<bool> RoundedSegmentMeets(const btConvexShape& a, const btTransform& pose_a,
                                        const btConvexShape& b, const btTransform& pose_b) {
  const int type = b.getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != TRIANGLE_SHAPE_PROXYTYPE) return std::nullopt;
  const std::optional<RoundedSegment> segment = AsRoundedSegment(a, pose_a);
  if (!segment) return std::nullopt;
  const btVector3 p = pose_b.invXform(segment->p), q = pose_b.invXform(segment->q);
  const btScalar reach = segment->radius + b.getMargin();
  if (type == TRIANGLE_SHAPE_PROXYTYPE) {
    const btVector3* corners = static_cast<const btTriangleShape&>(b).m_vertices1;
    CapsuleTriangleContact contact;
    return CapsuleMeetsTriangle(p, q, reach, corners[0], corners[1], corners[2], 0, contact);
  }
  const auto& box = static_cast<const btBoxShape&>(b);
  return SegmentBoxDistanceSquared(p, q - p, box.getHalfExtentsWithoutMargin()) <= reach * reach;
}

}  // namespace

bool ConvexShapesOverlap(const btConvexShape& a, const btTransform& pose_a, const btConvexShape& b,
                         const btTransform& pose_b) {
  if (std::optional<bool> meets = RoundedSegmentMeets(a, pose_a, b, pose_b)) return *meets;
  if (std::optional<bool> meets = RoundedSegmentMeets(b, pose_b, a, pose_a)) return *meets;
  btVector3 guess = pose_b.getOrigin() - pose_a.getOrigin();
  if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
  btGjkEpaSolver2::sResults result;
  // GJK works on the shapes without their margins: a shape is its core grown by its margin all round.
  if (btGjkEpaSolver2::Distance(&a, pose_a, &b, pose_b, guess, result)) {
    return result.distance <= a.getMargin() + b.getMargin();
  }
  return true;  // the cores overlap (or GJK gave up on cores that touch)
}

bool ConvexMeetsTriangles(const btConvexShape& shape, const btTransform& pose, const btConcaveShape& ground,
                          const btTransform& ground_pose) {
  struct Walk final : btTriangleCallback {
    void processTriangle(btVector3* corners, int, int) override {
      if (met || !TestTriangleAgainstAabb2(corners, low, high)) return;
      btTriangleShape triangle(corners[0], corners[1], corners[2]);
      triangle.setMargin(margin);
      met = ConvexShapesOverlap(*shape, pose, triangle, btTransform::getIdentity());
    }
    const btConvexShape* shape;
    btTransform pose;  // in the ground's space, where its triangles are
    btVector3 low, high;
    btScalar margin;
    bool met = false;
  } walk;
  walk.shape = &shape;
  walk.pose = ground_pose.inverseTimes(pose);
  walk.margin = ground.getMargin();
  shape.getAabb(walk.pose, walk.low, walk.high);
  const btVector3 grow(walk.margin, walk.margin, walk.margin);
  walk.low -= grow;
  walk.high += grow;
  ground.processAllTriangles(&walk, walk.low, walk.high);
  return walk.met;
}

}  // namespace wh
