#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/joystick.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/task_controller.h"
#include "game/player/player_controller.h"

namespace wh {

namespace {

// Share of a hit that armor of `level` takes off, in whole percent: level 1 -> 6, 10 -> 38, 11 -> 40.
// Single precision with halves rounded to even, as the damage rule was tuned with.
float ArmorPercent(int level) {
  const float a = static_cast<float>(level) * 0.06f;
  return std::nearbyint(a / (a + 1) * 100);
}

}  // namespace

Routine PlayerController::cr_HungerConsume() {
  const float period = hunger_consume_time;
  while (true) {
    co_await WaitSeconds{period};
    if (stats[StatType::hunger] > 0) {
      stats.Decriment(StatType::hunger);
      if (hunger_indicator) hunger_indicator->SetPanic(false);
    } else {
      // Starving only wears health down: it never ends the animal's life by itself.
      stats.AddValue(StatType::health, -out_of_food_damage);
      if (hunger_indicator) hunger_indicator->SetPanic(true);
    }
  }
}

Routine PlayerController::cr_EnergyConsume() {
  const float period = energy_consume_time;
  while (true) {
    co_await WaitSeconds{period};
    // Exhausted (15 or less) stays exhausted until the animal sleeps or drinks from endless water.
    if (stats[StatType::energy] > 15) stats.AddValue(StatType::energy, 5);
  }
}

Routine PlayerController::cr_RegenHPConsume() {
  while (true) {
    co_await WaitSeconds{1};
    stats.AddValue(StatType::health, StaticData::GetStatValue(StatType::health) / 100);
  }
}

void PlayerController::UpdateIndicator(StatType type, int val) {
  auto it = indicators.find(type);
  if (it == indicators.end() || !it->second) return;
  it->second->SetValue(static_cast<float>(val) / static_cast<float>(stats.GetMaxValue(type)));
  it->second->ShowAmount(val, stats.GetMaxValue(type));
}

void PlayerController::Attack() {
  Button* button = attack_button ? attack_button->button.Get() : nullptr;
  if (stats[StatType::energy] < 5) {
    if (button) button->interactable = false;
    return;
  }
  if (button) button->interactable = true;
  stats.AddValue(StatType::energy, -5);
  std::vector<IInterractable*> enemies = InReach(InterractableType::Enemy);
  NPCBehaviour* target = enemies.empty() ? nullptr : dynamic_cast<NPCBehaviour*>(enemies.back()->GetMB());
  if (anim) anim->SetTrigger("Attack");
  PlaySound(attack_snd);
  if (!target) return;
  const int d = StaticData::GetStatValue(StatType::damage);
  Log::Info("{}", d);
  target->TakeDamage(d);
  // A creature that dies in reach is food at once, also one no spawner placed (and so no spawner's death
  // event offers it).
  if (target->Dead()) EatableFound(target);
  OnAttackEnemy.Raise(target);
}

void PlayerController::TakeDamege(int dmg, NPCBehaviour* sender) {
  const float p = ArmorPercent(StaticData::StatLevels[StatType::armor]);
  const float d = static_cast<float>(dmg);
  // Held to 0..32767, the 16-bit range the rule narrows to: a hit never heals, and a huge one cannot wrap
  // round into a heal (nor leave the float's conversion undefined).
  const auto taken = static_cast<int16_t>(std::clamp(std::nearbyint(d - d / 100 * p), 0.0f, 32767.0f));
  stats[StatType::health] = stats[StatType::health] - taken;
  if (stats[StatType::health] < 1) Death();
  if (sender) OnAttackEnemy.Raise(sender);
  if (damage_popup) damage_popup->Show();
}

void PlayerController::Death() {
  if (playerMotionAudioSource) playerMotionAudioSource->mute = true;
  if (step_snd) step_snd->mute = true;
  // The animal falls behind the death panel: its animator runs on real time while the level is paused.
  if (anim) {
    anim->unscaled_time = true;
    anim->Play("Death");
  }
  if (MainConroller* level = MainConroller::Instance()) {
    if (level->dead_screen) level->dead_screen->SetActive(true);
    level->Pause();
  }
  OnDead.Raise();
}

void PlayerController::Revival() {
  stats[StatType::health] = stats.GetMaxValue(StatType::health);
  if (anim) {
    anim->unscaled_time = false;
    anim->Play("Idle");
  }
  if (playerMotionAudioSource) playerMotionAudioSource->mute = false;
  if (step_snd) step_snd->mute = false;
  MainConroller* level = MainConroller::Instance();
  if (!level) return;
  if (level->dead_screen) level->dead_screen->SetActive(false);
  level->Play(true);
}

void PlayerController::Sleep() { StartRoutine("cr_sleepTime", cr_sleepTime()); }

Routine PlayerController::cr_sleepTime() {
  MainConroller* level = MainConroller::Instance();
  if (level && level->sleepImage) level->sleepImage->SetActive(true);
  ShowStick(false);  // the animal cannot walk away while it sleeps
  co_await WaitSeconds{5};
  level = MainConroller::Instance();
  if (level && level->task_controller) level->task_controller->Sleep();
  stats.AddValue(StatType::energy, stats.GetMaxValue(StatType::energy));
  if (level && level->sleepImage) level->sleepImage->SetActive(false);
  // Hidden even if the animal still stands in the sleeping place: it comes back on the next entry.
  if (level && level->sleepButton) level->sleepButton->GetObject().SetActive(false);
  ShowStick(true);
}

void PlayerController::ShowStick(bool show) {
  if (Joystick* stick = GetEngine().FindComponent<Joystick>(true)) stick->Show(show);
}

void PlayerController::StatIncreased(StatType s_type) {
  const int value = StaticData::GetStatValue(s_type);
  stats.SetMaxValue(s_type, value);
  stats.SetCurrentValue(s_type, value);
}

}  // namespace wh
