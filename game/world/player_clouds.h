// Clouds around the player that come only high above the ground (above height 70), keeping their own
// orientation while the player turns under them.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/render/particle_system_component.h"

namespace wh {

class PlayerClouds : public Component {
 public:
  static constexpr float kHeight = 70;

  glm::quat initialQuaternion{1, 0, 0, 0};
  Ref<ParticleSystemComponent> clouds;

  static void Describe(TypeBuilder<PlayerClouds>& t);

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace wh
