/*
 * Checks the generated primitive meshes for winding, unit normals and size. Two parameterised
 * tests run once for each listed shape, building a fresh mesh each time, and a separate test looks
 * at the capsule's profile. A new primitive is covered by these checks only once it is added to
 * the list of values.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace wh {
namespace {

class PrimitiveTest : public ::testing::TestWithParam<Primitive> {};

// Every triangle must face the way its vertex normals point, or back-face culling would hide it.
TEST_P(PrimitiveTest, TrianglesFaceOutwardsAlongTheirNormals) {
  MeshData mesh = MakePrimitive(GetParam());
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  int faced = 0, degenerate = 0;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const MeshVertex& a = mesh.vertices.at(mesh.indices[i]);
    // The at() calls throw on an index outside the vertex list, so a bad index fails the test
    // instead of reading past the end.
    const MeshVertex& b = mesh.vertices.at(mesh.indices[i + 1]);
    const MeshVertex& c = mesh.vertices.at(mesh.indices[i + 2]);
    // The direction of the cross product follows the winding order, and its length is twice the
    // triangle's area, so a near-zero length marks a triangle with no direction to test.
    glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(face) < 1e-7f) {
      ++degenerate;  // the cone's apex ring collapses to a point
      continue;
    }
    glm::vec3 normal = a.normal + b.normal + c.normal;
    EXPECT_GT(glm::dot(face, normal), 0.0f) << "triangle " << i / 3;
    ++faced;
  }
  // Keeps a mesh made mostly of collapsed triangles from passing just because they were skipped.
  EXPECT_GT(faced, degenerate);
}

TEST_P(PrimitiveTest, FillsTheUnitCube) {
  MeshData mesh = MakePrimitive(GetParam());
  glm::vec3 low(1e9f), high(-1e9f);
  for (const MeshVertex& v : mesh.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
  // The plane is flat, so it alone has no height.
  float height = GetParam() == Primitive::Plane ? 0.0f : 1.0f;
  EXPECT_NEAR(high.x - low.x, 1.0f, 1e-4f);
  EXPECT_NEAR(high.y - low.y, height, 1e-4f);
  EXPECT_NEAR(high.z - low.z, 1.0f, 0.02f);  // round shapes miss the extreme z by a sliver of a segment
  EXPECT_NEAR((low.y + high.y) * 0.5f, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(All, PrimitiveTest,
                         ::testing::Values(Primitive::Box, Primitive::Sphere, Primitive::Capsule,
                                           Primitive::Cylinder, Primitive::Cone, Primitive::Plane));

TEST(PrimitiveShapes, CapsuleIsStraightInTheMiddleAndRoundAtTheEnds) {
  MeshData mesh = MakeCapsule();
  for (const MeshVertex& v : mesh.vertices) {
    // Distance from the y axis. Vertices with |y| between 0.25 and 0.49 belong to the curved ends
    // and are left unchecked.
    float radial = std::hypot(v.position.x, v.position.z);
    if (std::abs(v.position.y) <= 0.25f) {
      EXPECT_NEAR(radial, 0.5f, 1e-4f);
    }
    if (std::abs(v.position.y) > 0.49f) {
      EXPECT_LT(radial, 0.05f);
    }
  }
}

}  // namespace
}  // namespace wh
