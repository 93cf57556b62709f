// An animal that hops on the spot: on about half of the frames its rigid body gets an upward impulse.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

namespace wh {

class NPCJump : public Component {
 public:
  float jumpForce = 0;   // the impulse, upwards
  Ref<Rigidbody> rb;     // the object's body, taken when the component starts
  glm::vec3 jump{0.0f};  // (0, jumpForce, 0)

  static void Describe(TypeBuilder<NPCJump>& t);

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace wh
