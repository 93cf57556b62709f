// Parts of the world that exist only on some levels: one holder object per level number, of which only the
// current level's is active. The designer commands build the holders from the mission list and dress the
// holders of reaching missions with still copies of creatures.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class SetObjActiveOnLevel : public Component {
 public:
  std::vector<Ref<Object>> setActiveObj;  // entry N holds level N's objects; an entry may be empty

  static void Describe(TypeBuilder<SetObjActiveOnLevel>& t);

  // Deactivates every holder and activates the current level's one, if there is one.
  void OnCreate() override;

  // Designer commands (never called by the game itself).
  // Destroys every child of this object at once.
  void DestroyOldMission();
  // Replaces the children with one empty holder " (i)" per task of the level's mission list.
  void InstatuateSetActiveObj();
  // Orders the children by the first number in each name; the numbers must be 0 to n - 1.
  void Sort();
  // Sort(), then setActiveObj = the children in that order.
  void InitSetActiveObj();
  // For every reaching task: renames its holder " (i) Reach" and replaces its content with still copies of
  // the task's creature, placed in a row from the task's point.
  void SetReach();
};

}  // namespace wh
