// The reward wheel itself: a spin picks the prize first, then turns the wheel over 5 or 10 seconds of
// unscaled time so that it stops with that prize under the pointer (prize i at i x anglePerItem degrees),
// then pays it through the panel.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/menu/animation_curve.h"

namespace wh {

class SpinWheel : public Component {
 public:
  static constexpr float kMaxStep = 0.15f;  // seconds a slow frame may advance the spin

  bool spinning = false;
  float anglePerItem = 0;              // 360 divided by the prize count in whole degrees
  int randomTime = 1;                  // 1 or 2, drawn per spin
  int itemNumber = 0;                  // the prize of this spin
  Ref<AudioSource> soundWheel;         // optional; loops during the spin
  bool useRandom = false;              // pick one of animationCurves instead of animationCurve
  AnimationCurve animationCurveSound;  // the spin sound's pitch over the spin's normalised time
  AnimationCurve animationCurve;       // the share of the turn done over the normalised time, 0 to 1
  std::vector<AnimationCurve> animationCurves;

  static void Describe(TypeBuilder<SpinWheel>& t);

  // The enabled one, else the first in the scene.
  static SpinWheel* instance();

  void OnActivate() override { instance_ = this; }
  void OnStart() override;
  void OnDeactivate() override { StopAllRoutines(); }

  // Ignored while a spin runs.
  void StartSpin();
  Routine SpinTheWheel(float time, float maxAngle);
  void RewardPlayer();

 private:
  static inline Ref<SpinWheel> instance_;
};

}  // namespace wh
