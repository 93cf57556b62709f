/*
 * Indexes boxes on a uniform grid over x and z so that a downward probe tests only the boxes of
 * one cell. Build fixes the grid's corner, cell size and dimensions, then packs the box indices of
 * all cells into one array addressed by per-cell start offsets. FirstBelow finds the origin's cell
 * through CellOf and scans that slice; one cell is enough because a box is listed in every cell
 * its footprint touches.
 */
#include "game/spawning/spawn_box_grid.h"

#include <algorithm>
#include <cmath>

namespace wh {

namespace {

constexpr int kMaxCellsPerSide = 256;  // boxes spread far apart get coarser cells, never a huge table

}  // namespace

void SpawnBoxGrid::Build(std::vector<Box> boxes, float cell_size) {
  boxes_ = std::move(boxes);
  cell_start_.assign(1, 0);
  cell_boxes_.clear();
  columns_ = rows_ = 0;
  if (boxes_.empty()) return;

  glm::vec2 lowest(boxes_[0].bounds.min.x, boxes_[0].bounds.min.z);
  glm::vec2 highest(boxes_[0].bounds.max.x, boxes_[0].bounds.max.z);
  for (const Box& box : boxes_) {
    lowest = glm::min(lowest, glm::vec2(box.bounds.min.x, box.bounds.min.z));
    highest = glm::max(highest, glm::vec2(box.bounds.max.x, box.bounds.max.z));
  }
  const glm::vec2 extent = highest - lowest;
  corner_ = lowest;
  cell_size_ = std::max({cell_size, extent.x / kMaxCellsPerSide, extent.y / kMaxCellsPerSide, 1e-3f});
  // The added one gives the highest edge a cell: an extent of 16 with cells of 8 makes 3 columns,
  // and the far edge lands in column 2.
  columns_ = static_cast<int>(extent.x / cell_size_) + 1;
  rows_ = static_cast<int>(extent.y / cell_size_) + 1;

  // Two passes over the cells each box covers: count per cell, then fill, so each cell's boxes lie together.
  auto for_each_cell = [&](const Aabb& b, auto&& visit) {
    const int c0 = CellOf(b.min.x, b.min.z), c1 = CellOf(b.max.x, b.max.z);
    for (int row = c0 / columns_; row <= c1 / columns_; ++row) {
      for (int column = c0 % columns_; column <= c1 % columns_; ++column) visit(row * columns_ + column);
    }
  };
  std::vector<int> counts(static_cast<size_t>(columns_) * rows_, 0);
  for (const Box& box : boxes_) for_each_cell(box.bounds, [&](int cell) { ++counts[cell]; });
  cell_start_.assign(counts.size() + 1, 0);
  // Running totals: counts 2, 0, 1 give starts 0, 2, 2, 3, so an empty cell starts where it ends.
  for (size_t cell = 0; cell < counts.size(); ++cell)
    cell_start_[cell + 1] = cell_start_[cell] + counts[cell];
  cell_boxes_.assign(cell_start_.back(), 0);
  // One write cursor per cell; filling in ascending box order keeps each cell's list in build
  // order, which the tie rule in FirstBelow relies on.
  std::vector<int> next(cell_start_.begin(), cell_start_.end() - 1);
  for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
    for_each_cell(boxes_[i].bounds, [&](int cell) { cell_boxes_[next[cell]++] = i; });
  }
}

int SpawnBoxGrid::CellOf(float x, float z) const {
  const float column = (x - corner_.x) / cell_size_, row = (z - corner_.y) / cell_size_;
  // Tested before the casts, because truncation would turn -0.5 into column 0.
  if (!(column >= 0 && row >= 0 && column < columns_ && row < rows_)) return -1;  // outside, or NaN
  return static_cast<int>(row) * columns_ + static_cast<int>(column);
}

const SpawnBoxGrid::Box* SpawnBoxGrid::FirstBelow(const glm::vec3& origin, float reach) const {
  const int cell = columns_ > 0 ? CellOf(origin.x, origin.z) : -1;
  if (cell < 0) return nullptr;
  const Box* first = nullptr;
  float nearest = reach;
  for (int k = cell_start_[cell]; k < cell_start_[cell + 1]; ++k) {
    const Box& box = boxes_[cell_boxes_[k]];
    const Aabb& b = box.bounds;
    if (origin.x < b.min.x || origin.x > b.max.x || origin.z < b.min.z || origin.z > b.max.z) continue;
    if (origin.y < b.min.y) continue;  // the box is above the ray's start
    const float distance = std::max(0.0f, origin.y - b.max.y);
    // Equality counts only while nothing is found: with a reach of 10, a top 10 below is met, and
    // a later equal one does not replace it.
    if (distance < nearest || (!first && distance == nearest)) first = &box, nearest = distance;
  }
  return first;
}

}  // namespace wh
