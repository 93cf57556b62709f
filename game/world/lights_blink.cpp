/*
 * Waits a random pause, then draws a new intensity for each light, and repeats until the check
 * between passes finds the component disabled.
 */
#include "game/world/lights_blink.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace wh {

void LightsBlink::Describe(TypeBuilder<LightsBlink>& t) {
  t.Field("lights", &LightsBlink::lights)
      .Field("minIntensity", &LightsBlink::minIntensity)
      .Field("maxIntensity", &LightsBlink::maxIntensity)
      .Field("minBlinkDelay", &LightsBlink::minBlinkDelay)
      .Field("maxBlinkDelay", &LightsBlink::maxBlinkDelay);
}

Routine LightsBlink::Blink() {
  Random& random = GetEngine().GetRandom();
  while (Enabled()) {
    // The loop's only suspension point: without it, the routine would spin and never give the
    // frame back.
    co_await WaitSeconds{random.Range(minBlinkDelay, maxBlinkDelay)};
    for (const Ref<LightComponent>& light : lights) {
      if (light) light->intensity = random.Range(minIntensity, maxIntensity);
    }
  }
}

}  // namespace wh
