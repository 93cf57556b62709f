// Spins its object about the vertical axis at 100 degrees per second of game time (it stands still while
// the game is paused).
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/transform.h"

namespace wh {

class Rotate : public Component {
 public:
  static constexpr float kDegreesPerSecond = 100;

  glm::vec3 angle{0.0f};  // the current Euler angles, degrees

  static void Describe(TypeBuilder<Rotate>& t);

  void OnStart() override { angle = GetTransform().EulerAngles(); }
  void OnFrame() override;
};

}  // namespace wh
