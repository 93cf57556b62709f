// The base: a trigger where the player delivers the creature it carries, for the delivery reward.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class BringObjectToBase : public Component {
 public:
  static void Describe(TypeBuilder<BringObjectToBase>&) {}

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace wh
