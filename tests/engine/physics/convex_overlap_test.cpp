/*
 * Compares ConvexShapesOverlap with Bullet's GJK solver on random pairs of a box and a ball or
 * capsule. Each round builds two shapes and two poses, takes the expected answer from the sign of
 * the GJK separation and asks the function under test in both argument orders.
 */
#include "engine/physics/convex_overlap.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/random.h"

namespace wh {
namespace {

// Turns by up to 3.1 radians either way about a random axis. An axis too short to normalize is
// replaced by y, as dividing by its length would give a useless rotation.
btTransform RandomPose(Random& random, float extent) {
  btVector3 axis(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
  if (axis.fuzzyZero()) axis.setValue(0, 1, 0);
  return btTransform(
      btQuaternion(axis.normalized(), random.Range(-3.1f, 3.1f)),
      btVector3(random.Range(-extent, extent), random.Range(-extent, extent), random.Range(-extent, extent)));
}

// GJK's separation of the two shapes' surfaces, or nothing when their cores overlap.
std::optional<float> GjkSeparation(const btConvexShape& a, const btTransform& pose_a, const btConvexShape& b,
                                   const btTransform& pose_b) {
  btGjkEpaSolver2::sResults result;
  if (!btGjkEpaSolver2::Distance(&a, pose_a, &b, pose_b, btVector3(1, 0, 0), result)) return std::nullopt;
  // The solver measures between cores, without margins; a ball's margin is its radius. Cores 1.5
  // apart with a ball of radius 1 and a box margin of 0.04 leave 0.46.
  return result.distance - a.getMargin() - b.getMargin();
}

// Balls and capsules against turned boxes (thin ones like spawn areas among them), either way round: the same
// answer as GJK wherever the surfaces are not within a millimetre of touching.
TEST(ConvexOverlap, BallsAndCapsulesAgainstBoxesAgreeWithGjk) {
  Random random(3);
  int overlapping = 0, apart = 0;
  for (int i = 0; i < 3000; ++i) {
    btVector3 half(random.Range(0.05f, 3.0f), random.Range(0.05f, 3.0f), random.Range(0.05f, 3.0f));
    btBoxShape box(half);
    // The margin takes at most half of the thinnest half size, so the core never vanishes: a half
    // size of 0.05 gets a margin of 0.025.
    box.setMargin(std::min(0.04f, 0.5f * half[half.minAxis()]));
    std::unique_ptr<btConvexShape> round;
    if (i % 3 == 0) {
      round = std::make_unique<btSphereShape>(random.Range(0.1f, 1.5f));
    } else {
      round = std::make_unique<btCapsuleShapeZ>(random.Range(0.1f, 1.0f), random.Range(0.1f, 3.0f));
    }
    const btTransform box_pose = RandomPose(random, 2), round_pose = RandomPose(random, 4);
    const std::optional<float> separation = GjkSeparation(*round, round_pose, box, box_pose);
    // Only near-touching pairs are skipped. A missing separation means overlapping cores and goes
    // on as a certain overlap.
    if (separation && std::abs(*separation) < 1e-3f) continue;
    const bool expected = !separation || *separation <= 0;
    (expected ? overlapping : apart) += 1;
    EXPECT_EQ(ConvexShapesOverlap(*round, round_pose, box, box_pose), expected) << "case " << i;
    EXPECT_EQ(ConvexShapesOverlap(box, box_pose, *round, round_pose), expected) << "case " << i;
  }
  // Without enough cases on both sides, a function that gave one constant answer could pass.
  EXPECT_GT(overlapping, 300);
  EXPECT_GT(apart, 300);
}

}  // namespace
}  // namespace wh
