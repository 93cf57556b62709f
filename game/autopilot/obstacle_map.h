// The still obstacles of a level as the autopilot remembers them (trees, rocks, walls, the map's edge):
// boxes seen from above, filed in a grid so that a look ahead tests only the few boxes near it.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace wh {

class ObstacleMap {
 public:
  // `clearance` (units) is added round every box: the walker's own half width.
  explicit ObstacleMap(float clearance = 0.6f, float cell = 8) : clearance_(clearance), cell_(cell) {}

  // A box from `min` to `max` on the ground plane (x, z). Call Build after the last one.
  void Add(glm::vec2 min, glm::vec2 max);
  // Files the boxes in the grid; looks before it see nothing.
  void Build();

  // True when the straight walk from `from` to `to` (x, z) runs into a box; a box whose clearance `from`
  // is already inside does not count, so a walker pressed against one can still step away.
  bool Blocked(glm::vec2 from, glm::vec2 to) const;
  size_t Count() const { return boxes_.size(); }

 private:
  struct Box {
    glm::vec2 min, max;
  };
  glm::ivec2 CellOf(glm::vec2 p) const;

  float clearance_, cell_;
  std::vector<Box> boxes_;
  glm::vec2 origin_{0};
  glm::ivec2 cells_{0};
  std::vector<std::vector<uint32_t>> grid_;  // box indices per cell, row by row
};

}  // namespace wh
