#include "game/world/lights_blink.h"

#include "engine/core/engine.h"

namespace wh {

Routine LightsBlink::Blink() {
  Random& random = GetEngine().GetRandom();
  while (Enabled()) {
    co_await WaitSeconds{random.Range(minBlinkDelay, maxBlinkDelay)};
    for (const Ref<LightComponent>& light : lights) {
      if (light) light->intensity = random.Range(minIntensity, maxIntensity);
    }
  }
}

}  // namespace wh
