#include "engine/core/height_field.h"

#include <gtest/gtest.h>

#include "engine/render/terrain_mesh.h"

namespace wh {
namespace {

// A 3x3 grid over 10x10 units whose heights are distinct, so a wrong index shows.
HeightField Slope() {
  HeightField f;
  f.columns = 3;
  f.rows = 3;
  f.size = {10.0f, 10.0f};
  f.origin = {-5.0f, 1.0f, -5.0f};
  f.heights = {0, 1, 2, 3, 4, 5, 6, 7, 8};  // h = column + 3 * row: a plane
  return f;
}

TEST(HeightField, HeightsOfAPlaneAreExactEverywhere) {
  HeightField f = Slope();
  struct Case {
    float x, z;
  } cases[] = {{-5, -5}, {5, 5}, {0, 0}, {-2.5f, 1.0f}, {4.9f, -4.9f}, {-4.0f, 3.7f}};
  for (const Case& c : cases) {
    float column = (c.x + 5.0f) / 5.0f, row = (c.z + 5.0f) / 5.0f;
    EXPECT_NEAR(HeightAt(f, c.x, c.z), 1.0f + column + 3.0f * row, 1e-4f) << c.x << ", " << c.z;
  }
}

TEST(HeightField, OutsideTheGridClampsToTheEdge) {
  HeightField f = Slope();
  EXPECT_FLOAT_EQ(HeightAt(f, -50.0f, -50.0f), 1.0f);
  EXPECT_FLOAT_EQ(HeightAt(f, 50.0f, 50.0f), 9.0f);
}

TEST(HeightField, FollowsTheDiagonalSplitOfEachCell) {
  // One cell raised at a single corner: the two triangles give different heights at mirrored points.
  HeightField f;
  f.columns = f.rows = 2;
  f.size = {1.0f, 1.0f};
  f.heights = {0, 1, 0, 0};                             // only (column 1, row 0) is raised
  EXPECT_NEAR(HeightAt(f, 0.75f, 0.25f), 0.5f, 1e-5f);  // triangle (0,0)-(1,0)-(1,1)
  EXPECT_NEAR(HeightAt(f, 0.25f, 0.75f), 0.0f, 1e-5f);  // triangle (0,0)-(0,1)-(1,1)
}

TEST(HeightField, NormalLeansAwayFromTheRise) {
  glm::vec3 n = NormalAt(Slope(), 0.0f, 0.0f);
  EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
  EXPECT_LT(n.x, 0.0f);  // rising along +x
  EXPECT_LT(n.z, n.x);   // rising three times as fast along +z
}

TEST(TerrainMesh, VerticesSitOnTheHeightFieldAndFaceUp) {
  HeightField f = Slope();
  MeshData mesh = BuildTerrainMesh(f);
  ASSERT_EQ(mesh.vertices.size(), 9u);
  ASSERT_EQ(mesh.indices.size(), 2u * 2u * 6u);
  for (const MeshVertex& v : mesh.vertices) {
    EXPECT_NEAR(v.position.y, HeightAt(f, v.position.x, v.position.z), 1e-4f);
  }
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    glm::vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position;
    glm::vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
  }
}

TEST(TerrainMesh, PaintedColoursReplaceTheWorkedOutOnesSampleBySample) {
  HeightField f = Slope();
  std::vector<uint32_t> paint(9, 0x000000);
  paint[4] = 0xff8000;
  MeshData painted = BuildTerrainMesh(f, {}, &paint);
  EXPECT_EQ(painted.vertices[4].color, glm::vec3(1.0f, 128.0f / 255.0f, 0.0f));
  EXPECT_EQ(painted.vertices[0].color, glm::vec3(0.0f));
  std::vector<uint32_t> too_few(3, 0x000000);
  EXPECT_EQ(BuildTerrainMesh(f, {}, &too_few).vertices[4].color, BuildTerrainMesh(f).vertices[4].color)
      << "a list that does not fit the grid is not used";
  // A surface kept under the ground where it is not wanted: only cells with a corner above it are drawn.
  f.heights = {-100, -100, -100, -100, 1, -100, -100, -100, -100};
  EXPECT_EQ(BuildTerrainMesh(f, {}, nullptr, -50).indices.size(), 4u * 6u);
  f.heights[4] = -100;
  EXPECT_TRUE(BuildTerrainMesh(f, {}, nullptr, -50).indices.empty());
}

}  // namespace
}  // namespace wh
