/*
 * Counts kills and meals from the spawner's events and rewrites the label after each, together
 * with the gold gained since the level began. The gold is read only at those moments, so a change
 * between events shows at the next one.
 */
#include "game/ui/level_tally.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/type_registry.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/spawning/bot_controller.h"

namespace wh {

void LevelTally::Describe(TypeBuilder<LevelTally>& t) {
  t.Field("label", &LevelTally::label)
      .Runtime("kills", &LevelTally::kills)
      .Runtime("meals", &LevelTally::meals);
}

// Placed after the level controller, so a kill's gold is paid before it is counted here.
void LevelTally::OnCreate() {
  gold_at_start = StaticData::GoldCurrent;
  // Written before the spawner is looked up, so the label shows zeros even when there is none.
  Write();
  MainConroller* level = MainConroller::Instance();
  if (!level || !level->spawn_controller) return;
  spawner_ = level->spawn_controller;
  spawner_->OnDeath.Subscribe(this, &LevelTally::CountKill);
  spawner_->OnEated.Subscribe(this, &LevelTally::CountMeal);
}

void LevelTally::CountKill(NPCBehaviour*) {
  ++kills;
  Write();
}

void LevelTally::CountMeal(NPCBehaviour*) {
  ++meals;
  Write();
}

void LevelTally::Write() {
  if (!label) return;
  // Gold spent below the starting sum shows as 0: a start of 50 and a current 30 give +0, not -20.
  label->text = fmt::format("击杀 {}   进食 {}   金币 +{}", kills, meals,
                            std::max(StaticData::GoldCurrent - gold_at_start, 0));
}

void LevelTally::OnDestroy() {
  if (!spawner_) return;
  spawner_->OnDeath.UnsubscribeAll(this);
  spawner_->OnEated.UnsubscribeAll(this);
}

}  // namespace wh
