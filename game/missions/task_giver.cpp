/*
 * Shows the offer window when the player walks in, if the level has one and its isAccept flag is
 * clear; the quest controller clears that flag again as creatures die or are eaten.
 */
#include "game/missions/task_giver.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/core/main_conroller.h"
#include "game/missions/task_giver_windows.h"

namespace wh {

void TaskGiver::OnTriggerEnter(Collider& other) {
  if (!other.GetObject().CompareTag("Player")) return;
  MainConroller* level = MainConroller::Instance();
  TaskGiverWindows* window = level ? level->task_giver_windows.Get() : nullptr;
  if (window && !window->isAccept) window->GetObject().SetActive(true);
}

}  // namespace wh
