// The spawn boxes laid out on a grid over the ground plane, built once: which box a ray straight down meets
// first, found among the few boxes of one cell instead of by the physics world.
#pragma once

#include <vector>

#include "engine/physics/aabb.h"

namespace wh {

class SpawnBoxGrid {
 public:
  struct Box {
    Aabb bounds;
    int layer = 0;  // the layer of the box's object
  };

  // Replaces the boxes and indexes them in square cells of `cell_size` units.
  void Build(std::vector<Box> boxes, float cell_size = 8.0f);

  // The box whose top a ray straight down from `origin` meets first within `reach` units, or null; a box
  // holding `origin` is met at once. Among boxes met at the same height, the first built.
  const Box* FirstBelow(const glm::vec3& origin, float reach) const;

  const std::vector<Box>& Boxes() const { return boxes_; }

 private:
  int CellOf(float x, float z) const;  // -1 outside the grid

  std::vector<Box> boxes_;
  std::vector<int> cell_start_;  // per cell, its first entry in cell_boxes_; one more entry closes the last
  std::vector<int> cell_boxes_;  // box indices, cell after cell, each cell's in build order
  glm::vec2 corner_{0.0f};       // the grid's lowest x and z
  float cell_size_ = 1;
  int columns_ = 0, rows_ = 0;
};

}  // namespace wh
