/*
 * Passes the player's entry into this object's trigger on to the achievement controller, naming
 * the spot by its own object; other colliders and an unset controller are ignored.
 */
#include "game/missions/achievement_quest_find.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "game/missions/achievement_controller.h"

namespace wh {

void AchievementQuestFind::Describe(TypeBuilder<AchievementQuestFind>& t) {
  t.Field("achievementController", &AchievementQuestFind::achievementController);
}

void AchievementQuestFind::OnTriggerEnter(Collider& other) {
  if (other.GetObject().CompareTag("Player") && achievementController) {
    achievementController->CheckFindObject(&GetObject());
  }
}

}  // namespace wh
