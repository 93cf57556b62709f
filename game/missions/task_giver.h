// The quest giver's trigger: walking into it opens the offer window, unless an accepted offer is pending.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class TaskGiver : public Component {
 public:
  static void Describe(TypeBuilder<TaskGiver>&) {}

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace wh
