// The level's mission controller. So far only what the player calls on it: the task list, the counting
// handlers, the zone, arrow and countdown belong to the mission tasks and are added here with them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/type_registry.h"

namespace wh {

class TaskController : public Component {
 public:
  Event<> OnComplete;  // the level's task is done

  static void Describe(TypeBuilder<TaskController>& t) {
    t.Bind("CompleteMission", &TaskController::CompleteMission);
  }

  // Raises OnComplete, then adds the mission's 70 experience.
  void CompleteMission();
  // The player woke up: completes a sleeping task. Which task is running is the mission tasks' state, so
  // until they exist this does nothing.
  void Sleep();
  // The player put a carried creature down: ends a carrying-time count. Nothing counts yet.
  void StopCr();
};

}  // namespace wh
