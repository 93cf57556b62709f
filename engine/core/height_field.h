// The terrain's height samples: one plain struct shared by the renderer's terrain mesh and the physics
// collider, so what is drawn is exactly what creatures stand on.
#pragma once

#include "engine/core/fields.h"

#include <glm/glm.hpp>

#include <vector>

namespace wh {

// A regular grid of heights. Sample (column c, row r) lies at
// origin + (c * size.x / (columns - 1), heights[r * columns + c], r * size.y / (rows - 1)).
struct HeightField {
  int columns = 0;  // samples along x, at least 2
  int rows = 0;     // samples along z, at least 2
  glm::vec2 size{0.0f};  // world extent along x and z, in world units
  glm::vec3 origin{0.0f};  // world position of sample (0, 0) at height 0
  std::vector<float> heights;  // rows * columns world heights, row-major (z rows)

  bool IsValid() const {
    return columns >= 2 && rows >= 2 && size.x > 0.0f && size.y > 0.0f &&
           heights.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows);
  }
  float At(int column, int row) const { return heights[static_cast<size_t>(row * columns + column)]; }

  // Scene data describes a terrain with these fields.
  static void Describe(StructFields<HeightField>& f) {
    f.Field("columns", &HeightField::columns)
        .Field("rows", &HeightField::rows)
        .Field("size", &HeightField::size)
        .Field("origin", &HeightField::origin)
        .Field("heights", &HeightField::heights);
  }
};

// World height under (x, z), interpolated the way the mesh triangulates each cell; clamped to the edge
// outside the grid.
float HeightAt(const HeightField& field, float x, float z);
// Upward unit normal of the surface under (x, z).
glm::vec3 NormalAt(const HeightField& field, float x, float z);

}  // namespace wh
