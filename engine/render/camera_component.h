// The scene's camera: where the 3D world is seen from, its field of view, clip planes and per-layer
// drawing distances. The first active camera draws the frame.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/render/active_list.h"
#include "engine/render/camera.h"

namespace wh {

class CameraComponent : public Component, public ActiveListItem {
 public:
  float field_of_view = 60.0f;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  std::array<float, kLayerCount> layer_cull_distances{};  // world units per layer, 0 = the far plane

  static void Describe(TypeBuilder<CameraComponent>& t);
  ~CameraComponent() override;
  void OnActivate() override;
  void OnDeactivate() override;

  // Replaces the per-layer distances when `distances` has one entry per layer (32); otherwise keeps them.
  bool SetLayerCullDistances(const std::vector<float>& distances);
  // The view this camera gives from its object's transform.
  Camera View() const;
  // The camera that draws the frame for `engine`, or nullptr.
  static CameraComponent* Main(const Engine& engine);
};

}  // namespace wh
