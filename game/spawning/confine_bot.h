// A creature placed by hand in the level (not from the pool) that sleeps until the player comes near, then
// starts like a spawned one; its death and its being eaten count as if the main spawner owned it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class Food;
class NPCBehaviour;

class ConfineBot : public Component {
 public:
  float canMoveWhenPlayerCloserThan = 100;  // units: the wake-up distance
  bool init = false;                        // woken

  static void Describe(TypeBuilder<ConfineBot>& t);

  // While dormant: wakes the creature once the player is closer than the wake-up distance.
  void OnFrame() override;

 private:
  void Wake();
  void Eaten(Food* food);
  void Died(NPCBehaviour* npc);
};

}  // namespace wh
