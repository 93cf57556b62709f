/*
 * Answers whether a straight walk over the ground runs into a remembered box. Each box is stored
 * already grown by the clearance, so the walker can be tested as a point. Build lays a grid over
 * the bounds of the boxes and files each box's index in the cells it covers; Blocked then tests
 * only the boxes in the cells under the walk's bounding rectangle. A box added after Build stays
 * unseen until Build runs again.
 */
#include "game/autopilot/obstacle_map.h"

#include <algorithm>
#include <cmath>

namespace wh {
namespace {

// The segment from `a` to `b` meets the box (the slab test, in two dimensions).
bool SegmentMeetsBox(glm::vec2 a, glm::vec2 b, glm::vec2 min, glm::vec2 max) {
  const glm::vec2 d = b - a;
  // Shares of the way from a to b. On a walk from x 0 to 10, a box over x 4 to 6 leaves 0.4 to
  // 0.6; if y allows only 0.7 to 0.9, enter passes leave and the walk misses.
  float enter = 0, leave = 1;
  for (int axis = 0; axis < 2; ++axis) {
    // Running along this slab, the segment is either within it all the way or misses; dividing by
    // d would blow up.
    if (std::abs(d[axis]) < 1e-6f) {
      if (a[axis] < min[axis] || a[axis] > max[axis]) return false;
      continue;
    }
    float t0 = (min[axis] - a[axis]) / d[axis];
    float t1 = (max[axis] - a[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

void ObstacleMap::Add(glm::vec2 min, glm::vec2 max) {
  boxes_.push_back(Box{glm::min(min, max) - clearance_, glm::max(min, max) + clearance_});
}

glm::ivec2 ObstacleMap::CellOf(glm::vec2 p) const {
  const glm::ivec2 cell(glm::floor((p - origin_) / cell_));
  // A point on the far edge or beyond the grid falls to the border cell, so indices stay valid.
  return glm::clamp(cell, glm::ivec2(0), cells_ - 1);
}

void ObstacleMap::Build() {
  grid_.clear();
  if (boxes_.empty()) {
    cells_ = glm::ivec2(0);
    return;
  }
  glm::vec2 low = boxes_.front().min, high = boxes_.front().max;
  for (const Box& box : boxes_) {
    low = glm::min(low, box.min);
    high = glm::max(high, box.max);
  }
  origin_ = low;
  cells_ = glm::max(glm::ivec2(glm::ceil((high - low) / cell_)), glm::ivec2(1));
  grid_.assign(static_cast<size_t>(cells_.x) * static_cast<size_t>(cells_.y), {});
  for (uint32_t i = 0; i < boxes_.size(); ++i) {
    const glm::ivec2 first = CellOf(boxes_[i].min), last = CellOf(boxes_[i].max);
    for (int y = first.y; y <= last.y; ++y) {
      for (int x = first.x; x <= last.x; ++x) grid_[static_cast<size_t>(y * cells_.x + x)].push_back(i);
    }
  }
}

bool ObstacleMap::Blocked(glm::vec2 from, glm::vec2 to) const {
  if (grid_.empty()) return false;
  const glm::ivec2 first = CellOf(glm::min(from, to)), last = CellOf(glm::max(from, to));
  for (int y = first.y; y <= last.y; ++y) {
    for (int x = first.x; x <= last.x; ++x) {
      for (uint32_t i : grid_[static_cast<size_t>(y * cells_.x + x)]) {
        const Box& box = boxes_[i];
        // Already within a box's clearance: walking out of it is not blocked by it.
        const bool inside =
            glm::all(glm::greaterThan(from, box.min)) && glm::all(glm::lessThan(from, box.max));
        if (!inside && SegmentMeetsBox(from, to, box.min, box.max)) return true;
      }
    }
  }
  return false;
}

}  // namespace wh
