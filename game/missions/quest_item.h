// A quest item placed in the level: eating it counts for the level's eating task (and the item is gone);
// when it is a creature, its death is reported through the level's spawner like any other.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class Food;
class NPCBehaviour;

class QuestItem : public Component {
 public:
  static void Describe(TypeBuilder<QuestItem>&) {}

  void OnStart() override;

 private:
  void Eaten(Food* food);
  void Died(NPCBehaviour* npc);
};

}  // namespace wh
