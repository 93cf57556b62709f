#include "engine/physics/height_field_shape.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/capsule_triangle.h"

namespace wh::testing {
namespace {

struct Met {
  float vertices[9];
  int part, index;
  bool operator==(const Met& other) const {
    return std::memcmp(vertices, other.vertices, sizeof vertices) == 0 && part == other.part &&
           index == other.index;
  }
};

Met Record(const btVector3* triangle, int part, int index) {
  Met met{{}, part, index};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) met.vertices[3 * i + k] = triangle[i][k];
  }
  return met;
}

// Bullet's own walk, kept to the triangles whose box overlaps the query box: what the capsule's contacts were
// made from before the shape walked its cells itself.
struct BulletWalk : btTriangleCallback {
  void processTriangle(btVector3* triangle, int part, int index) override {
    if (TestTriangleAgainstAabb2(triangle, low, high)) met.push_back(Record(triangle, part, index));
  }
  btVector3 low, high;
  std::vector<Met> met;
};

std::vector<Met> OwnWalk(const HeightFieldShape& shape, const btVector3& low, const btVector3& high) {
  std::vector<Met> met;
  shape.ForEachTriangleIn(
      low, high, [&](const btVector3* t, int part, int index) { met.push_back(Record(t, part, index)); });
  return met;
}

// A field that is wider than long, rough and unevenly scaled, so that a swapped axis, a lost scale or a
// height read from the wrong sample shows.
class HeightFieldShapeTest : public ::testing::Test {
 protected:
  HeightFieldShapeTest() : shape(MakeField(), -2.0f, 3.0f) {
    shape.setLocalScaling(btVector3(2.5f, 1.5f, 0.75f));
  }

  static HeightField MakeField() {
    HeightField field;
    field.columns = 9;
    field.rows = 6;
    field.size = {20, 3.75f};
    Random random(3);
    for (int i = 0; i < field.columns * field.rows; ++i) field.heights.push_back(random.Range(-2.0f, 3.0f));
    field.heights[0] = -2.0f;
    field.heights[1] = 3.0f;
    return field;
  }

  void ExpectSameAsBullet(const btVector3& low, const btVector3& high, const char* what) {
    BulletWalk bullet;
    bullet.low = low;
    bullet.high = high;
    shape.processAllTriangles(&bullet, low, high);
    EXPECT_EQ(OwnWalk(shape, low, high), bullet.met)
        << what << ": box (" << low.x() << ", " << low.y() << ", " << low.z() << ") to (" << high.x() << ", "
        << high.y() << ", " << high.z() << ")";
  }

  HeightFieldShape shape;
};

// Boxes of every size from a sliver to more than the field, inside, across the edges and beyond them, and
// boxes whose sides lie exactly on grid lines: the same triangles as Bullet's walk, to the bit, in its order.
TEST_F(HeightFieldShapeTest, MeetsWhatBulletsWalkMeetsInItsOrder) {
  Random random(8);
  int met_any = 0;
  for (int i = 0; i < 3000; ++i) {
    const btVector3 centre(random.Range(-13.0f, 13.0f), random.Range(-4.0f, 4.0f), random.Range(-2.5f, 2.5f));
    const float scale = i % 3 == 0 ? 0.05f : i % 3 == 1 ? 1.5f : 12.0f;
    const btVector3 half(random.Range(0.0f, scale), random.Range(0.0f, scale), random.Range(0.0f, scale));
    ExpectSameAsBullet(centre - half, centre + half, "random");
    if (!OwnWalk(shape, centre - half, centre + half).empty()) ++met_any;
  }
  EXPECT_GT(met_any, 1500);

  // Grid lines of the scaled field: x = (column - 4) * 2.5, z = (row - 2.5) * 0.75.
  const struct {
    const char* what;
    btVector3 low, high;
  } edges[] = {
      {"sides on grid lines", {-2.5f, -5, -0.375f}, {2.5f, 5, 0.375f}},
      {"a point on a grid corner", {0, -5, 0.375f}, {0, 5, 0.375f}},
      {"touching the far edges", {10, -5, 1.875f}, {11, 5, 2}},
      {"touching the near edges", {-11, -5, -2}, {-10, 5, -1.875f}},
      {"just past the far edges", {10.001f, -5, 1.876f}, {11, 5, 2}},
      {"above the highest sample", {-10, 4.51f, -2}, {10, 6, 2}},
      {"the whole field", {-1e6f, -1e6f, -1e6f}, {1e6f, 1e6f, 1e6f}},
  };
  for (const auto& e : edges) ExpectSameAsBullet(e.low, e.high, e.what);
}

// Capsules of creature size lying and standing at random over the field: every triangle the diagonal test
// leaves out is out of the contacts' reach by the capsule's own test, and the test leaves out many.
TEST_F(HeightFieldShapeTest, TrianglesBeyondTheDiagonalsAreOutOfReach) {
  Random random(12);
  int excluded = 0;
  for (int i = 0; i < 3000; ++i) {
    const btVector3 p(random.Range(-11.0f, 11.0f), random.Range(-4.0f, 4.0f), random.Range(-2.2f, 2.2f));
    const btVector3 q =
        i % 4 == 0 ? p + btVector3(0, 1.2f, 0) : p + btVector3(random.Range(-1.0f, 1.0f), 0, 1);
    const float radius = random.Range(0.2f, 0.6f), max_separation = 0.02f;
    const CapsuleSegment segment(p, q, radius, max_separation);
    const HeightFieldShape::DiagonalReach diagonals = shape.DiagonalsBeyond(p, q, segment.reach);
    btVector3 low = p, high = p;
    low.setMin(q);
    high.setMax(q);
    const btVector3 grow(radius, radius, radius);
    shape.ForEachTriangleIn(low - grow, high + grow, [&](const btVector3* t, int part, int index) {
      if (!diagonals.Excludes(part, index)) return;
      ++excluded;
      CapsuleTriangleContact contact;
      EXPECT_FALSE(CapsuleMeetsTriangle(segment, t[0], t[1], t[2], contact))
          << "case " << i << ", triangle " << part << ", " << index << ": separation " << contact.separation;
    });
  }
  EXPECT_GT(excluded, 1000);
}

TEST_F(HeightFieldShapeTest, ABoxWithoutAPositionMeetsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(OwnWalk(shape, btVector3(nan, 0, 0), btVector3(nan, 1, 1)).empty());
  EXPECT_TRUE(OwnWalk(shape, btVector3(0, 0, nan), btVector3(1, 1, nan)).empty());
}

}  // namespace
}  // namespace wh::testing
