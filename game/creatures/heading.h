// Headings of animals that stay upright: turns about the vertical axis only.
#pragma once

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace wh {

// The rotation about the vertical axis that faces along `direction` (its vertical part ignored); false,
// and `out` untouched, for a vertical or zero direction.
inline bool YawTowards(const glm::vec3& direction, glm::quat& out) {
  if (direction.x * direction.x + direction.z * direction.z < 1e-12f) return false;
  out = glm::angleAxis(std::atan2(direction.x, direction.z), glm::vec3(0, 1, 0));
  return true;
}

// Only the turn about the vertical axis: pitch and roll dropped.
inline glm::quat YawOnly(const glm::quat& q) {
  glm::quat yaw(1, 0, 0, 0);
  YawTowards(q * glm::vec3(0, 0, 1), yaw);
  return yaw;
}

}  // namespace wh
