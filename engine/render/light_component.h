// A light in the scene: the sun or moon (directional, shining along its object's forward axis) or a
// point light (a torch, a lamp) with a range.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/render/active_list.h"

namespace wh {

enum class LightType { Directional, Point };

template <>
struct EnumNames<LightType> {
  static constexpr std::pair<LightType, const char*> values[] = {{LightType::Directional, "Directional"},
                                                                 {LightType::Point, "Point"}};
};

class LightComponent : public Component, public ActiveListItem {
 public:
  LightType light_type = LightType::Directional;  // "type" names the component in scene data
  glm::vec3 color{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;  // day and night lighting and flickering lights write this
  float range = 10.0f;     // point lights: world units where the light reaches zero

  static void Describe(TypeBuilder<LightComponent>& t);
  ~LightComponent() override;
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace wh
