// One row of the achievements panel: title, description, progress and the claim button, in one of three
// states (pending, claimable at the top of the list, claimed further down).
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"

namespace wh {

class AchievementAttribute : public Component {
 public:
  int CountMoney = 0;  // gold the claim pays
  Ref<Button> getButton;
  Ref<TextWidget> NameAchievement, TextAchievement, Progress;
  Ref<Object> ImageReward;  // shown once claimed

  static void Describe(TypeBuilder<AchievementAttribute>& t);

  // Wires the claim button.
  void Init();
  void NoActive();
  void Active();
  void GetReward();
  // The claim: stored as claimed, gold paid and saved, row in its claimed state.
  void Claim();
};

}  // namespace wh
