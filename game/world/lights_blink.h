// Flickers a group of lights: each light gets its own random intensity after a random pause. The routine
// ends for good once it finds the component disabled.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/render/light_component.h"

namespace wh {

class LightsBlink : public Component {
 public:
  std::vector<Ref<LightComponent>> lights;
  float minIntensity = 1, maxIntensity = 3;
  float minBlinkDelay = 0.1f, maxBlinkDelay = 0.3f;  // seconds

  static void Describe(TypeBuilder<LightsBlink>& t);

  void OnStart() override { StartRoutine("Blink", Blink()); }

 private:
  Routine Blink();
};

}  // namespace wh
