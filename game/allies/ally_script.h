// On herd animals: two members that bump into each other push apart instead of piling up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class allyScript : public Component {
 public:
  // Touching another object tagged "ally": a force equal to the contact's impulse, reversed.
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace wh
