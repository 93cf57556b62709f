// The view the 3D scene is drawn from, with per-layer drawing distances.
// World space is +y up with an unrotated camera looking along +z, right +x; the matrices here turn that
// into GL's right-handed view space (looking along -z), which mirrors the triangle winding.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace wh {

inline constexpr int kLayerCount = 32;

struct Camera {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float field_of_view = 60.0f;  // vertical, degrees
  float near_plane = 0.3f;      // world units
  float far_plane = 1000.0f;    // world units
  // Drawing distance per layer in world units; 0 means the far plane.
  std::array<float, kLayerCount> layer_cull_distances{};

  glm::mat4 View() const;
  glm::mat4 Projection(float aspect) const;
  glm::vec3 Forward() const { return rotation * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return rotation * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return rotation * glm::vec3(0, 1, 0); }
  // How far away objects on `layer` are still drawn (the far plane when no distance is set for it).
  float CullDistance(int layer) const;
};

// The six planes of a view volume, used to skip objects that cannot be seen.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& view_projection);
  // True unless the sphere lies entirely outside one of the planes.
  bool Intersects(glm::vec3 centre, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_;  // inward normals; a point p is inside when dot(n, p) + w >= 0
};

}  // namespace wh
