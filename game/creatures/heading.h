// Headings of animals that stay upright: turns about the vertical axis only.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"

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

// One physics step of an upright animal that steers for a point: `heading` becomes the turn that faces
// it, the animal turns towards that by `turn_factor` of the remaining turn per second, keeps only the turn
// about the vertical axis and goes `speed` units per second forward. With a limited turn it circles a
// point it cannot reach.
inline void SteerTowards(Transform& t, const glm::vec3& target, glm::quat& heading, float turn_factor,
                         float speed, float dt) {
  YawTowards(target - t.Position(), heading);
  t.SetRotation(YawOnly(glm::slerp(t.Rotation(), heading, std::clamp(dt * turn_factor, 0.0f, 1.0f))));
  if (speed != 0) t.Translate(glm::vec3(0, 0, speed * dt), Space::Self);
}

}  // namespace wh
