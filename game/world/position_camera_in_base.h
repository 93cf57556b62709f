// The base's trigger volume: while the player is inside, its camera looks from the viewpoint for the base.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class PositionCameraInBase : public Component {
 public:
  static void Describe(TypeBuilder<PositionCameraInBase>&) {}

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace wh
