#include "engine/core/height_field.h"

#include <algorithm>
#include <cmath>

namespace wh {
namespace {

struct CellPoint {
  int column, row;
  float fx, fz;  // position inside the cell, 0..1
};

CellPoint Locate(const HeightField& field, float x, float z) {
  float gx = (x - field.origin.x) / field.size.x * static_cast<float>(field.columns - 1);
  float gz = (z - field.origin.z) / field.size.y * static_cast<float>(field.rows - 1);
  gx = std::clamp(gx, 0.0f, static_cast<float>(field.columns - 1));
  gz = std::clamp(gz, 0.0f, static_cast<float>(field.rows - 1));
  int column = std::min(static_cast<int>(gx), field.columns - 2);
  int row = std::min(static_cast<int>(gz), field.rows - 2);
  return {column, row, gx - static_cast<float>(column), gz - static_cast<float>(row)};
}

}  // namespace

// Each cell is split along the diagonal from (c, r) to (c + 1, r + 1), as the terrain mesh is.
float HeightAt(const HeightField& field, float x, float z) {
  CellPoint p = Locate(field, x, z);
  float h00 = field.At(p.column, p.row), h10 = field.At(p.column + 1, p.row);
  float h01 = field.At(p.column, p.row + 1), h11 = field.At(p.column + 1, p.row + 1);
  float h = p.fx >= p.fz ? h00 + (h10 - h00) * p.fx + (h11 - h10) * p.fz
                         : h00 + (h11 - h01) * p.fx + (h01 - h00) * p.fz;
  return field.origin.y + h;
}

glm::vec3 NormalAt(const HeightField& field, float x, float z) {
  float dx = field.size.x / static_cast<float>(field.columns - 1);
  float dz = field.size.y / static_cast<float>(field.rows - 1);
  float sx = (HeightAt(field, x + dx * 0.5f, z) - HeightAt(field, x - dx * 0.5f, z)) / dx;
  float sz = (HeightAt(field, x, z + dz * 0.5f) - HeightAt(field, x, z - dz * 0.5f)) / dz;
  return glm::normalize(glm::vec3(-sx, 1.0f, -sz));
}

}  // namespace wh
