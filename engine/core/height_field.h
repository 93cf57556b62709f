// The terrain's height samples: one plain struct shared by the renderer's terrain mesh and the physics
// collider, so what is drawn is exactly what creatures stand on.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace wh {

// A regular grid of heights. Sample (column c, row r) lies at
// origin + (c * size.x / (columns - 1), heights[r * columns + c], r * size.y / (rows - 1)).
struct HeightField {
  int columns = 0;  // samples along x, at least 2
  int rows = 0;     // samples along z, at least 2
  glm::vec2 size{0.0f};  // world extent along x and z, in world units
  glm::vec3 origin{0.0f};  // world position of sample (0, 0) at height 0
  std::vector<float> heights;  // rows * columns world heights, row-major (z rows)
  // A file of its own holding the heights: <data>/terrain/<heights_file>.json, {"heights": [...]}, read
  // when the scene loads (see LoadHeights). Empty when the heights are given inline.
  std::string heights_file;

  bool IsValid() const {
    return columns >= 2 && rows >= 2 && size.x > 0.0f && size.y > 0.0f &&
           heights.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows);
  }
  float At(int column, int row) const { return heights[static_cast<size_t>(row * columns + column)]; }

  // Scene data describes a terrain with these fields.
  static void Describe(StructFields<HeightField>& f);
};

// Reads `field.heights_file` (when it names one) from <data_dir>/terrain/, then checks the grid: at least
// 2 x 2 samples, a positive size and exactly rows * columns finite heights. Throws LoadError saying what is
// wrong: a missing or unreadable file, a file that is not a list of numbers, the wrong number of heights.
void LoadHeights(HeightField& field, const std::string& data_dir);

// World height under (x, z), interpolated the way the mesh triangulates each cell; clamped to the edge
// outside the grid.
float HeightAt(const HeightField& field, float x, float z);
// Upward unit normal of the surface under (x, z).
glm::vec3 NormalAt(const HeightField& field, float x, float z);

}  // namespace wh
