#include "game/missions/achievement_quest_find.h"

#include "engine/physics/collider.h"
#include "game/missions/achievement_controller.h"

namespace wh {

void AchievementQuestFind::OnTriggerEnter(Collider& other) {
  if (other.GetObject().CompareTag("Player") && achievementController) {
    achievementController->CheckFindObject(&GetObject());
  }
}

}  // namespace wh
