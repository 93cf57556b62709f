/*
 * Offers a quest drawn from the level's catalogue while the game is paused. OnActivate keeps the
 * drawn index in _idQuest and points the buttons at Accept and CloseWindows; Accept hands that
 * index to the level's quest controller. Both ways out hide the window and resume the game.
 */
#include "game/missions/task_giver_windows.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/core/main_conroller.h"
#include "game/missions/task_giver_controller.h"

namespace wh {

void TaskGiverWindows::Describe(TypeBuilder<TaskGiverWindows>& t) {
  t.Field("AcceptQuest", &TaskGiverWindows::AcceptQuest)
      .Field("Cancels", &TaskGiverWindows::Cancels)
      .Field("Description", &TaskGiverWindows::Description)
      .Runtime("_idQuest", &TaskGiverWindows::_idQuest)
      .Runtime("isAccept", &TaskGiverWindows::isAccept)
      .Bind("Accept", &TaskGiverWindows::Accept)
      .Bind("CloseWindows", &TaskGiverWindows::CloseWindows);
}

void TaskGiverWindows::OnActivate() {
  MainConroller* level = MainConroller::Instance();
  if (level) level->Pause();
  if (AcceptQuest) {
    // OnActivate can run again on the same buttons, so old listeners go first; otherwise one press
    // after a second opening would call Accept twice.
    AcceptQuest->onClick.RemoveAllListeners();
    AcceptQuest->onClick.AddListener(this, &TaskGiverWindows::Accept);
  }
  for (const Ref<Button>& cancel : Cancels) {
    if (!cancel) continue;
    cancel->onClick.RemoveAllListeners();
    cancel->onClick.AddListener(this, &TaskGiverWindows::CloseWindows);
  }
  TaskGiverController* quests = level ? level->quest_controller.Get() : nullptr;
  // By now the game is paused and the buttons are wired, so a window without an offer can still be
  // closed.
  if (!quests || quests->QuestsList.empty()) return;
  _idQuest = quests->RandomQuest();
  if (Description) Description->text = quests->QuestsList[_idQuest].description;
}

void TaskGiverWindows::CloseWindows() {
  if (MainConroller* level = MainConroller::Instance()) level->Play(true);
  GetObject().SetActive(false);
}

void TaskGiverWindows::Accept() {
  isAccept = true;
  MainConroller* level = MainConroller::Instance();
  if (level && level->quest_controller) level->quest_controller->SetQuest(_idQuest);
  GetObject().SetActive(false);
  if (level) level->Play(true);
}

}  // namespace wh
