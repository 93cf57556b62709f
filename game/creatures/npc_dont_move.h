// An animal pinned to where it started: every frame it is put back there, unless the player is near
// enough to push it about.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/transform.h"

namespace wh {

class NPCDontMove : public Component {
 public:
  glm::vec3 initialPosition{0.0f};          // taken when the component starts
  float canMoveWhenPlayerCloserThan = 100;  // units

  static void Describe(TypeBuilder<NPCDontMove>& t);

  void OnStart() override { initialPosition = GetTransform().Position(); }
  void OnFrame() override;
};

}  // namespace wh
