// One running quest, on a copy of the quest template: its own trigger zone (the sphere collider), its
// count, and the list entry that shows it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/missions/quest.h"

namespace wh {

class QuestControll : public Component {
 public:
  Event<QuestControll*> OnComplete;
  Quest CurrentQuest;           // the running copy
  bool Correct_zone = false;    // the player is inside this quest's zone
  bool isCurrentQuest = false;  // the arrow follows this quest
  bool isComleted = false;      // OnComplete was raised
  Ref<Object> prfQuestGui;      // kept with the template; nothing reads it
  int total_req = 0;            // units required when the quest started

  static void Describe(TypeBuilder<QuestControll>& t);

  // Links the list entry, shows the description and progress, and places the zone.
  void Init(QuestGiverUi* box);
  // Refreshes the entry's progress; with nothing more required, completes the quest.
  void Progress();
  // No zone, or the player inside it.
  bool ZoneCondition() const { return !CurrentQuest.ZoneReq() || Correct_zone; }

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void Complete();
};

}  // namespace wh
