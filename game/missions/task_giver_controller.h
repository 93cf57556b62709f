// The quest givers of the level: offers drawn from the catalogue become running quests with a zone and
// a list entry each; kills and meals the spawner reports advance them; a finished quest brings the giver
// back and raises OnCompleteQuest, which the level controller turns into the quest win panel. In free
// play an arrow points at the quest the player follows.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/missions/quest.h"

namespace wh {

class BotController;
class NPCBehaviour;
class QuestControll;

class TaskGiverController : public Component {
 public:
  Event<QuestControll*> OnCompleteQuest;
  std::vector<Quest> QuestsList;                     // the catalogue
  std::vector<Ref<QuestControll>> ActiveQuestsList;  // running quests, in acceptance order
  Quest CurrentQuest;                                // copy of the quest the arrow follows
  Ref<Object> QuestsGui;                             // parent of the list entries
  Ref<Object> arrow;
  Ref<Object> PrfQuest, PrfQuestGui;  // templates of a running quest and of its entry
  Ref<Object> QuestGiver;             // hidden while a newly accepted quest runs
  Ref<BotController> botController;

  static void Describe(TypeBuilder<TaskGiverController>& t);

  // Listens to the spawner's deaths and meals. The level controller calls it once.
  void Init();

  // A catalogue index drawn uniformly.
  int RandomQuest();
  // Starts a running quest from catalogue entry ID.
  void SetQuest(int ID);
  // Makes `obj` the quest the arrow follows, and shows its description.
  void ActivateQuest(QuestControll* obj);
  // Removes every finished quest with its zone and list entry.
  void DeleteCompletedQuest();

  void OnFrame() override;

 private:
  void NPCEated(NPCBehaviour* npc);
  void NPCDeath(NPCBehaviour* npc);
  void QuestCompleted(QuestControll* quest);
  void ReleaseOffer();
  void ShowPopup(const std::string& text);
};

}  // namespace wh
