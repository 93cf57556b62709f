// The ground contact sensor on a trigger volume at the animal's feet: keeps the player's IsGrounded while
// ground (layer 12) touches the volume.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class PlayerController;

class PlayerGroundChecker : public Component {
 public:
  static void Describe(TypeBuilder<PlayerGroundChecker>& t);

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void FindCharacter();
  void SetGrounded(const Collider& other, bool grounded);

  Ref<PlayerController> character;
};

}  // namespace wh
