// The death panel: its replay button asks the host for a rewarded video, and the host's report that the
// video was watched brings the player back to life.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

namespace wh {

class DeadScreen : public Component {
 public:
  Ref<Button> replatButton;  // the replay (revive) button

  static void Describe(TypeBuilder<DeadScreen>& t);

  // The panel shows on every death: each showing leaves exactly one press listener on the button.
  void OnActivate() override;

  // Registers the revival as a reward callback, which also asks the host for the video.
  void ButtonHandler();
  // Both revive the player.
  void ReviveVideo_CallBack();
  void GiveReward();
};

}  // namespace wh
