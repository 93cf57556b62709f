/*
 * Builds the view and projection matrices, resolves per-layer drawing distances and tests spheres
 * against planes taken from a combined matrix.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace wh {

glm::mat4 Camera::View() const {
  glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  // Negating z puts a point 5 units ahead at -5, the side glm::perspective looks towards.
  glm::mat4 mirror_z = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
  return mirror_z * glm::inverse(world);
}

glm::mat4 Camera::Projection(float aspect) const {
  return glm::perspective(glm::radians(field_of_view), std::max(aspect, 1e-3f), near_plane, far_plane);
}

float Camera::CullDistance(int layer) const {
  float d = (layer >= 0 && layer < kLayerCount) ? layer_cull_distances[static_cast<size_t>(layer)] : 0.0f;
  return d > 0.0f ? std::min(d, far_plane) : far_plane;
}

Frustum::Frustum(const glm::mat4& m) {
  glm::mat4 t = glm::transpose(m);
  // Rows of m combine into the clip limits -w <= x, y, z <= w; normalising makes dot products true
  // distances, comparable with a radius.
  planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

bool Frustum::Intersects(glm::vec3 centre, float radius) const {
  for (const glm::vec4& p : planes_) {
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

}  // namespace wh
