/*
 * Button handlers that change the progress, the level or the player directly, without the costs
 * and conditions of normal play. Those that need the level controller or the player do nothing to
 * them when there is none in the scene.
 */
#include "game/ui/test_ui.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/player/player_controller.h"

namespace wh {

void TestUI::Describe(TypeBuilder<TestUI>& t) {
  t.Bind("GetLvl", &TestUI::GetLvl)
      .Bind("GetGold", &TestUI::GetGold)
      .Bind("Win", &TestUI::Win)
      .Bind("ClearData", &TestUI::ClearData)
      .Bind("RefreshPlayer", &TestUI::RefreshPlayer);
}

void Vlog::Describe(TypeBuilder<Vlog>& t) {
  t.Bind("UpObject", &Vlog::UpObject).Bind("DownObject", &Vlog::DownObject);
}

void TestUI::OnCreate() {
  // Destroys the whole object the component sits on, not only the component.
  if (!DebugToolsEnabled) GetObject().Destroy();
}

void TestUI::GetLvl() {
  StaticData::PlayerLevel += 1;
  StaticData::Save();
}

void TestUI::GetGold() { StaticData::AddGold(1000); }

void TestUI::Win() {
  if (MainConroller* level = MainConroller::Instance()) level->InvokeWinShow();
}

void TestUI::ClearData() {
  // The reset comes before the menu opens, and it happens even without a level controller.
  StaticData::LoadDefault();
  if (MainConroller* level = MainConroller::Instance()) level->Menu();
}

void TestUI::RefreshPlayer() {
  PlayerController* player = PlayerController::Instance();
  if (!player) return;
  for (StatType type : kAllStats) player->Stats().SetCurrentValue(type, player->Stats().GetMaxValue(type));
}

// Index 0 puts the object first among its siblings.
void Vlog::UpObject() { GetObject().SetSiblingIndex(0); }

void Vlog::DownObject() { GetObject().SetSiblingIndex(5); }

}  // namespace wh
