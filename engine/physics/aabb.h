// An axis-aligned box in world space: what colliders report as their bounds.
#pragma once

#include <glm/glm.hpp>

namespace wh {

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
  glm::vec3 Extents() const { return (max - min) * 0.5f; }  // half the size
  bool Contains(const glm::vec3& p) const {
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
  }
  // Grows to include `p`.
  void Encapsulate(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

// The world box around a local box (centre, half size) placed by `local_to_world`.
inline Aabb TransformedBox(const glm::mat4& local_to_world, const glm::vec3& center, const glm::vec3& half) {
  glm::vec3 c = glm::vec3(local_to_world * glm::vec4(center, 1.0f));
  glm::mat3 m(local_to_world);
  glm::vec3 h = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
  return {c - h, c + h};
}

}  // namespace wh
