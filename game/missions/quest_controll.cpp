/*
 * Runs one quest from its own copy of the catalogue entry. Init links the list entry, records the
 * starting count and places the trigger zone. After that, units are taken off CurrentQuest from
 * outside and Progress turns the new count into display and completion. Reach and Bring quests
 * skip counting and complete when the player enters the zone.
 */
#include "game/missions/quest_controll.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/missions/quest_giver_ui.h"

namespace wh {

void QuestControll::Describe(TypeBuilder<QuestControll>& t) {
  t.Field("prfQuestGui", &QuestControll::prfQuestGui)
      .Runtime("CurrentQuest", &QuestControll::CurrentQuest)
      .Runtime("Correct_zone", &QuestControll::Correct_zone)
      .Runtime("isCurrentQuest", &QuestControll::isCurrentQuest)
      .Runtime("isComleted", &QuestControll::isComleted)
      .Runtime("total_req", &QuestControll::total_req);
}

void QuestControll::Init(QuestGiverUi* box) {
  CurrentQuest.QuestGiverUi = box;
  isCurrentQuest = true;
  // Must be read before any unit is taken, because Progress shows the difference: a quest for 5
  // with 3 remaining gives 5 - 3 = 2, shown as 2/5.
  total_req = CurrentQuest.TotalReq();
  const TaskAction action = CurrentQuest.action_req;
  if (action == TaskAction::Reach || action == TaskAction::Bring) {
    if (box) box->HideProgress();
  } else {
    Progress();
  }
  if (box) box->SetText(CurrentQuest.description);
  if (CurrentQuest.ZoneReq()) {
    if (auto* zone = GetObject().GetComponent<SphereCollider>()) zone->radius = CurrentQuest.radius;
    GetTransform().SetPosition(CurrentQuest.point->GetTransform().Position());
  }
}

void QuestControll::Progress() {
  const int remaining = CurrentQuest.TotalReq();
  if (QuestGiverUi* box = CurrentQuest.QuestGiverUi.Get()) box->SetProgress(total_req - remaining, total_req);
  if (remaining == 0) Complete();
}

// Without a listener (while the quest is being set up) nothing completes.
void QuestControll::Complete() {
  if (OnComplete.Count() == 0) return;
  OnComplete.Raise(this);
  // Set only after the raise, so a removal sweep made by a listener still sees this quest as
  // running and leaves it alone.
  isComleted = true;
}

void QuestControll::OnTriggerEnter(Collider& other) {
  if (!other.GetObject().CompareTag("Player")) return;
  Correct_zone = true;
  const TaskAction action = CurrentQuest.action_req;
  // A finished quest waits for its removal; coming back into its zone must not pay it again.
  if ((action == TaskAction::Reach || action == TaskAction::Bring) && !isComleted) Complete();
}

void QuestControll::OnTriggerExit(Collider& other) {
  if (other.GetObject().CompareTag("Player")) Correct_zone = false;
}

}  // namespace wh
