/*
 * Lists the fields of a task and of its key and count by name for the engine's type description; a
 * task holds the pair as a single nested field.
 */
#include "game/missions/task.h"

#include "engine/core/type_registry.h"

namespace wh {

void TaskKeyValuePair::Describe(StructFields<TaskKeyValuePair>& f) {
  f.Field("task_key", &TaskKeyValuePair::task_key).Field("value", &TaskKeyValuePair::value);
}

void Task::Describe(StructFields<Task>& f) {
  f.Field("description", &Task::description)
      .Field("action_req", &Task::action_req)
      .Field("task_key_value", &Task::task_key_value)
      .Field("point", &Task::point)
      .Field("takePoint", &Task::takePoint)
      .Field("radius", &Task::radius)
      .Field("reward", &Task::reward);
}

}  // namespace wh
