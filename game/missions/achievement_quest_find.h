// A findable spot: the player entering its trigger reaches the Find achievements that point at it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace wh {

class AchievementController;

class AchievementQuestFind : public Component {
 public:
  Ref<AchievementController> achievementController;

  static void Describe(TypeBuilder<AchievementQuestFind>& t) {
    t.Field("achievementController", &AchievementQuestFind::achievementController);
  }

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace wh
