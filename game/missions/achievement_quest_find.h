// A findable spot: the player entering its trigger reaches the Find achievements that point at it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class AchievementController;

class AchievementQuestFind : public Component {
 public:
  Ref<AchievementController> achievementController;

  static void Describe(TypeBuilder<AchievementQuestFind>& t);

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace wh
