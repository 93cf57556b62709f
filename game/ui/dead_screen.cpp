/*
 * Turns a press of the replay button into a revival: OnActivate wires the button, ButtonHandler
 * hands the ad manager a callback, and that callback reaches the player through GiveReward.
 */
#include "game/ui/dead_screen.h"

#include "engine/core/type_registry.h"
#include "game/bridge/ad_manager.h"
#include "game/player/player_controller.h"

namespace wh {

void DeadScreen::Describe(TypeBuilder<DeadScreen>& t) {
  t.Field("replatButton", &DeadScreen::replatButton)
      .Required()
      .Help("the revive button")
      .Bind("ButtonHandler", &DeadScreen::ButtonHandler)
      .Bind("GiveReward", &DeadScreen::GiveReward);
}

void DeadScreen::OnActivate() {
  if (!replatButton) return;
  // This clears every runtime listener on the button, so one added elsewhere before the panel
  // activates is lost too.
  replatButton->onClick.RemoveAllListeners();
  replatButton->onClick.AddListener(this, &DeadScreen::ButtonHandler);
}

void DeadScreen::ButtonHandler() {
  // Owned by this panel: a report that arrives after the level was left revives nobody.
  ADManager::instance().SetAction([this] { ReviveVideo_CallBack(); }, this);
}

void DeadScreen::ReviveVideo_CallBack() { GiveReward(); }

void DeadScreen::GiveReward() {
  if (PlayerController* player = PlayerController::Instance()) player->Revival();
}

}  // namespace wh
