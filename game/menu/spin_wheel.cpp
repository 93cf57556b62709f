/*
 * Runs one spin from draw to payout. StartSpin fixes the prize, length and final angle up front,
 * SpinTheWheel only animates towards that angle, and RewardPlayer reports the prize to
 * RewardSpinScript and the panel. OnStart must have run first, because it derives the angle per
 * prize from the table. The spinning flag is raised at the routine's start and dropped before the
 * payout.
 */
#include "game/menu/spin_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/menu/reward_spin_script.h"
#include "game/menu/reward_spin_ui_handler.h"

namespace wh {

void SpinWheel::Describe(TypeBuilder<SpinWheel>& t) {
  t.Field("soundWheel", &SpinWheel::soundWheel)
      .Field("useRandom", &SpinWheel::useRandom)
      .Field("animationCurveSound", &SpinWheel::animationCurveSound)
      .Field("animationCurve", &SpinWheel::animationCurve)
      .Field("animationCurves", &SpinWheel::animationCurves)
      .Runtime("spinning", &SpinWheel::spinning)
      .Runtime("anglePerItem", &SpinWheel::anglePerItem)
      .Runtime("randomTime", &SpinWheel::randomTime)
      .Runtime("itemNumber", &SpinWheel::itemNumber);
}

SpinWheel* SpinWheel::instance() {
  if (!instance_) instance_ = Engine::Current().FindComponent<SpinWheel>(true);
  return instance_.Get();
}

void SpinWheel::OnStart() {
  instance_ = this;
  spinning = false;
  RewardSpinScript* script = RewardSpinScript::instance();
  const int prizes = script ? static_cast<int>(script->spinWheelSetup.rewardsList.size()) : 0;
  // Integer division: 8 prizes give 45 degrees each; an empty table gives 0 rather than a division
  // by zero.
  anglePerItem = prizes > 0 ? static_cast<float>(360 / prizes) : 0;
}

void SpinWheel::StartSpin() {
  if (spinning) return;
  RewardSpinScript* script = RewardSpinScript::instance();
  if (!script) return;
  Random& random = GetEngine().GetRandom();
  randomTime = random.Range(1, 3);
  Log::Info("randomTime: {}", randomTime);
  itemNumber = script->spinWheelSetup.GetRandItem(random);
  const float duration = 5.0f * static_cast<float>(randomTime);
  // With 8 prizes, item 3, speed 2 and random time 2 this is 3 x 45 + 2 x 2 x 360 = 1575 degrees,
  // over 10 seconds.
  const float target = anglePerItem * static_cast<float>(itemNumber) +
                       static_cast<float>(script->spinWheelSetup.speed * randomTime * 360);
  StartRoutine("SpinTheWheel", SpinTheWheel(duration, target));
}

Routine SpinWheel::SpinTheWheel(float time, float maxAngle) {
  spinning = true;
  float timer = 0;
  Transform& transform = GetTransform();
  // Brings the resting angle into 0 to 360, so -90 becomes 270. The travel is measured from it, so
  // the wheel ends at maxAngle wherever it stood before: from 270 to 1575 it turns 1305.
  const float start = std::fmod(transform.LocalEulerAngles().z + 360.0f, 360.0f);
  const float travel = maxAngle - start;
  const AnimationCurve& curve =
      useRandom && !animationCurves.empty()
          ? animationCurves[GetEngine().GetRandom().Range(0, static_cast<int>(animationCurves.size()))]
          : animationCurve;
  if (soundWheel) {
    soundWheel->loop = true;
    soundWheel->Play();
  }
  while (timer < time) {
    transform.SetLocalEulerAngles({0, 0, start + travel * curve.Evaluate(timer / time)});
    timer += std::clamp(GetEngine().GetTime().unscaled_delta_time, 0.0f, kMaxStep);
    if (soundWheel) soundWheel->pitch = animationCurveSound.Evaluate(timer / time);
    co_await NextFrame{};
  }
  // The loop's last frame is drawn with timer still below time, so the exact final angle is set
  // here.
  transform.SetLocalEulerAngles({0, 0, start + travel});
  spinning = false;
  if (soundWheel) soundWheel->Stop();
  RewardPlayer();
}

void SpinWheel::RewardPlayer() {
  RewardSpinScript* script = RewardSpinScript::instance();
  if (!script) return;
  // Stored before SpinCompleted, which reads the number back to choose the popup.
  script->itemNumber = itemNumber;
  const int gold = script->spinWheelSetup.GetReward(itemNumber);
  Log::Info("Вы выйграли приз №{}: {}", itemNumber, gold);
  if (RewardSpinUIHandler* handler = RewardSpinUIHandler::instance()) {
    handler->SpinCompleted();
    handler->AddMoney(gold);
  }
}

}  // namespace wh
