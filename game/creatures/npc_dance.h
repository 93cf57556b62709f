// An animal that keeps walking round a point: it always goes forward and turns towards the point at a
// limited rate, which makes a circle.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class NPCDance : public Component {
 public:
  float speed = 0;           // units per second forward
  float rotation_speed = 0;  // share of the remaining turn taken per second
  Ref<Object> target;        // the point it circles
  glm::quat target_rotation{1.0f, 0.0f, 0.0f, 0.0f};

  static void Describe(TypeBuilder<NPCDance>& t);

  void OnPhysicsStep() override;
};

}  // namespace wh
