// One level's task as the designer writes it in the mission controller's list: what to do, to which
// creatures, how many, where, and the gold the win screen pays for it.
#pragma once

#include <string>

#include "engine/core/describe.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/core/types.h"

namespace wh {

// The creature key a task counts ("all", a key of a creature's key list, or empty) and the units still
// required (minutes for a carrying-time task).
struct TaskKeyValuePair {
  std::string task_key;
  int value = 0;

  static void Describe(StructFields<TaskKeyValuePair>& f);
};

// Copies are whole values: the running task counts down its own pair, never the list entry it came from.
struct Task {
  std::string description;
  TaskAction action_req = TaskAction::Eat;
  TaskKeyValuePair task_key_value;
  Ref<Object> point;      // centre of the task zone, where the arrow leads; none for no zone
  Ref<Object> takePoint;  // for Take: where the zone must stand for an entry to count
  float radius = 0;       // of the task zone
  int reward = 0;         // gold the win screen pays

  static void Describe(StructFields<Task>& f);

  bool ZoneReq() const { return point && radius > 0; }
  int TotalReq() const { return task_key_value.value; }
};

}  // namespace wh
