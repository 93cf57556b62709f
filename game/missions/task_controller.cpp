#include "game/missions/task_controller.h"

#include "game/core/static_data.h"

namespace wh {

void TaskController::CompleteMission() {
  OnComplete.Raise();
  StaticData::AddExp(70);
}

void TaskController::Sleep() {}

void TaskController::StopCr() {}

}  // namespace wh
