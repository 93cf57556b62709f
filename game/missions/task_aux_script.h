// A second mission zone with an arrow of its own: the designer lists places and radii by mission number,
// and SetMission arms one of them (a radius of 0 means that mission has no such zone).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace wh {

class TaskAuxScript : public Component {
 public:
  Event<> OnZoneReached;
  Ref<Object> arrow;
  bool correct_zone = false;               // the player is inside the zone (or there is none)
  std::vector<Ref<Object>> positions;      // by mission number ...
  std::vector<float> radiuses;             // ... 0: no zone
  std::vector<std::string> special_names;  // ... shown by the debug line
  int ID = 0;                              // the armed mission number

  static void Describe(TypeBuilder<TaskAuxScript>& t);

  void SetMission(int id);
  // Logs the mission's zone and arms it whatever its radius.
  void DebugActivateTask(int id);

  void OnFrame() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  bool InRange(int id) const;
  void Arm(int id);
};

}  // namespace wh
