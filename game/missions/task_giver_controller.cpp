/*
 * Starts side quests from the catalogue and keeps several running at once. SetQuest builds a quest
 * object and its list entry, links them and makes the new quest the one the arrow follows. The
 * spawner's deaths and meals are offered to each running quest, which lowers its own count and
 * calls its Progress; a quest that completes comes back through QuestCompleted. Finished quests
 * are removed by a separate sweep, DeleteCompletedQuest, so the event loops walk a copied list.
 */
#include "game/missions/task_giver_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/quest_controll.h"
#include "game/missions/quest_giver_ui.h"
#include "game/missions/task_giver_windows.h"
#include "game/spawning/bot_controller.h"
#include "game/ui/popup_info.h"

namespace wh {

namespace {

bool Has(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A copy of the running quests: completing one may remove others from the list while it is walked.
std::vector<QuestControll*> Running(const std::vector<Ref<QuestControll>>& list) {
  std::vector<QuestControll*> out;
  for (const auto& q : list) {
    if (q) out.push_back(q.Get());
  }
  return out;
}

}  // namespace

void TaskGiverController::Describe(TypeBuilder<TaskGiverController>& t) {
  t.Field("QuestsList", &TaskGiverController::QuestsList)
      .Field("QuestsGui", &TaskGiverController::QuestsGui)
      .Field("arrow", &TaskGiverController::arrow)
      .Field("PrfQuest", &TaskGiverController::PrfQuest)
      .Field("PrfQuestGui", &TaskGiverController::PrfQuestGui)
      .Field("QuestGiver", &TaskGiverController::QuestGiver)
      .Runtime("ActiveQuestsList", &TaskGiverController::ActiveQuestsList)
      .Runtime("CurrentQuest", &TaskGiverController::CurrentQuest)
      .Runtime("botController", &TaskGiverController::botController)
      .Bind("SetQuest", &TaskGiverController::SetQuest)
      .Bind("DeleteCompletedQuest", &TaskGiverController::DeleteCompletedQuest);
}

void TaskGiverController::Init() {
  MainConroller* level = MainConroller::Instance();
  botController = level ? level->spawn_controller : nullptr;
  if (!botController) return;
  botController->OnDeath.Subscribe(this, &TaskGiverController::NPCDeath);
  botController->OnEated.Subscribe(this, &TaskGiverController::NPCEated);
}

int TaskGiverController::RandomQuest() {
  return GetEngine().GetRandom().Range(0, static_cast<int>(QuestsList.size()));
}

void TaskGiverController::SetQuest(int ID) {
  // The number and both templates are checked before anything is created, so a refused call leaves
  // no objects behind.
  if (ID < 0 || ID >= static_cast<int>(QuestsList.size()) || !PrfQuest || !PrfQuestGui) {
    Log::Info("TaskGiverController: no quest {} ({} in the catalogue)", ID, QuestsList.size());
    return;
  }
  Engine& engine = GetEngine();
  Object& quest_object = engine.Instantiate(*PrfQuest, &GetObject());
  quest_object.SetActive(true);
  auto* quest = quest_object.GetComponent<QuestControll>();
  Object& entry_object = engine.Instantiate(*PrfQuestGui, QuestsGui.Get());
  entry_object.GetTransform().SetLocalScale(glm::vec3(1));
  entry_object.GetTransform().SetLocalPosition(glm::vec3(0));
  entry_object.SetActive(true);
  auto* entry = entry_object.GetComponent<QuestGiverUi>();
  if (!quest || !entry) {
    Log::Info("TaskGiverController: the quest templates lack their components");
    return;
  }
  // Must precede quest->Init, which reads the description, count and zone from this copy and
  // stores the list entry in it. The catalogue entry itself is never counted down.
  quest->CurrentQuest = QuestsList[ID].Copy();

  entry->OnActivate.Subscribe(this, &TaskGiverController::ActivateQuest);
  entry->Init(quest);
  quest->Init(entry);

  ActiveQuestsList.push_back(quest);
  // Subscribed only after Init. A quest that requires 0 units reaches Complete during Init, and
  // with no listener yet it raises nothing.
  quest->OnComplete.Subscribe(this, &TaskGiverController::QuestCompleted);

  CurrentQuest = QuestsList[ID].Copy();
  ActivateQuest(quest);

  ShowPopup(QuestsList[ID].description);
  if (QuestGiver) QuestGiver->SetActive(false);
}

void TaskGiverController::ActivateQuest(QuestControll* obj) {
  if (!obj) return;
  // All flags are cleared before one is set, so at most one running quest is followed.
  for (QuestControll* q : Running(ActiveQuestsList)) q->isCurrentQuest = false;
  obj->isCurrentQuest = true;
  CurrentQuest = obj->CurrentQuest.Copy();
  ShowPopup(CurrentQuest.description);
}

void TaskGiverController::ShowPopup(const std::string& text) {
  MainConroller* level = MainConroller::Instance();
  if (level && level->popup) level->popup->Show(text);
}

void TaskGiverController::NPCEated(NPCBehaviour* npc) {
  if (!npc) return;
  for (QuestControll* q : Running(ActiveQuestsList)) {
    Quest& quest = q->CurrentQuest;
    // A quest at 0 may still be listed until the next sweep; skipping it keeps the count from
    // going negative and the quest from completing twice.
    if (quest.action_req != TaskAction::Eat || quest.quest_key_value.value < 1) continue;
    const std::string& key = quest.quest_key_value.quest_key;
    // Either condition is enough: the player is in the quest's zone, or it has none, or the
    // creature carries the quest's key.
    if (!q->ZoneCondition() && !Has(npc->task_key, key)) continue;
    quest.quest_key_value.value -= 1;
    if (quest.quest_key_value.value >= 1 && botController) {
      // The quest's place moves to the next creature with the key, if one is found, while more are
      // required.
      if (NPCBehaviour* next = botController->FindWithKey(key)) quest.point = &next->GetObject();
    }
    q->Progress();
  }
  ReleaseOffer();
  DeleteCompletedQuest();
}

void TaskGiverController::NPCDeath(NPCBehaviour* npc) {
  if (!npc) return;
  for (QuestControll* q : Running(ActiveQuestsList)) {
    Quest& quest = q->CurrentQuest;
    const TaskAction action = quest.action_req;
    if (action != TaskAction::Kill && action != TaskAction::Save && action != TaskAction::KillThemAll)
      continue;
    for (const std::string& entry : npc->task_key) {
      // The key must match exactly, for KillThemAll too; "all" has no special meaning here. A
      // creature listing the key twice takes two units, as long as the count allows.
      if (entry != quest.quest_key_value.quest_key) continue;
      if (quest.quest_key_value.value >= 1 && q->ZoneCondition()) {
        quest.quest_key_value.value -= 1;
        npc->dontDestroy = false;
        q->Progress();
      }
    }
  }
  ReleaseOffer();
  // Quests completed in the loop have isComleted set by now, so this sweep takes them out, which
  // the one inside QuestCompleted could not.
  DeleteCompletedQuest();
}

void TaskGiverController::QuestCompleted(QuestControll* quest) {
  if (QuestGiver) QuestGiver->SetActive(true);
  if (OnCompleteQuest.Count() == 0) return;
  OnCompleteQuest.Raise(quest);
  // An empty quest has no zone, so OnFrame hides the arrow until ActivateQuest chooses another
  // quest.
  CurrentQuest = Quest{};
  Log::Info("{}", quest->GetObject().Name());
  ReleaseOffer();
  // Complete sets isComleted only after this handler returns, so the sweep leaves the quest being
  // reported and removes those finished earlier.
  DeleteCompletedQuest();
}

void TaskGiverController::ReleaseOffer() {
  MainConroller* level = MainConroller::Instance();
  if (level && level->task_giver_windows) level->task_giver_windows->isAccept = false;
}

void TaskGiverController::DeleteCompletedQuest() {
  std::erase_if(ActiveQuestsList, [](const Ref<QuestControll>& ref) {
    QuestControll* q = ref.Get();
    // References whose quest is already gone are dropped along with the finished ones.
    if (!q) return true;
    if (!q->isComleted) return false;
    // The list entry is reached through the quest, so it is destroyed first.
    if (QuestGiverUi* entry = q->CurrentQuest.QuestGiverUi.Get()) entry->GetObject().Destroy();
    q->GetObject().Destroy();
    return true;
  });
}

void TaskGiverController::OnFrame() {
  // On other mission levels the arrow is left untouched, neither turned nor hidden.
  if (StaticData::MissionLevel != 0 || !arrow) return;
  if (ActiveQuestsList.empty() || !CurrentQuest.ZoneReq()) {
    arrow->SetActive(false);
    return;
  }
  Transform& t = arrow->GetTransform();
  // ZoneReq has already confirmed that point is set, so it can be followed here.
  t.LookAt(CurrentQuest.point->GetTransform().Position());
  t.Rotate(glm::vec3(60, 0, 0), Space::Self);
  bool inside = false;
  for (const auto& q : ActiveQuestsList) {
    // Only the followed quest's zone decides: standing in another quest's zone does not hide the
    // arrow.
    if (q && q->isCurrentQuest) inside = q->Correct_zone;
  }
  arrow->SetActive(!inside);
}

}  // namespace wh
