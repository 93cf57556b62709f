// Static scenery drawn instanced: many copies of one model (trees, rocks, grass tufts) placed once, grouped
// into square cells so that a frame tests one sphere per cell and copies its pre-built instances.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/render/active_list.h"
#include "engine/render/model.h"
#include "engine/render/render_frame.h"

namespace wh {

// The instances of the scenery in one patch of ground, by primitive, in world space.
struct InstanceCell {
  glm::vec3 centre{0.0f};
  float radius = 0.0f;
  std::array<std::vector<InstanceData>, kPrimitiveCount> parts;
};

// One copy: world x, y, z of its feet, yaw in degrees, uniform scale, and a shade multiplying its colours.
using SceneryInstance = std::array<float, 6>;

// The copies of `model` grouped into cells `cell_size` wide, each part at rest.
std::vector<InstanceCell> BuildInstanceCells(const Model& model,
                                             const std::vector<SceneryInstance>& instances, float cell_size);

class Scenery : public Component, public ActiveListItem {
 public:
  std::string model;                       // a model name, as ModelRenderer's
  std::vector<SceneryInstance> instances;  // in world space: the object's own transform is not applied
  float cell_size = 32.0f;                 // m
  float draw_distance = 0.0f;              // m; 0 = as far as the camera sees

  static void Describe(TypeBuilder<Scenery>& t);
  ~Scenery() override;
  void OnActivate() override;
  void OnDeactivate() override;

  // The cells, built from `instances` on the first call (the render system calls it when drawing).
  const std::vector<InstanceCell>& Cells(const Model& shape);

 private:
  bool built_ = false;
  std::vector<InstanceCell> cells_;
};

}  // namespace wh
