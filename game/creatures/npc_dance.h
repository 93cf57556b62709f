// An animal that keeps walking round a point: it always goes forward and turns towards the point at a
// limited rate, which makes a circle.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace wh {

class NPCDance : public Component {
 public:
  float speed = 0;           // units per second forward
  float rotation_speed = 0;  // share of the remaining turn taken per second
  Ref<Object> target;        // the point it circles
  glm::quat target_rotation{1.0f, 0.0f, 0.0f, 0.0f};

  static void Describe(TypeBuilder<NPCDance>& t) {
    t.Field("speed", &NPCDance::speed)
        .Unit("m/s")
        .Field("rotation_speed", &NPCDance::rotation_speed)
        .Min(0)
        .Field("target", &NPCDance::target)
        .Required()
        .Runtime("target_rotation", &NPCDance::target_rotation);
  }

  void OnPhysicsStep() override;
};

}  // namespace wh
