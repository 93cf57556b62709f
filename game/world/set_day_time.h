// Day or night lighting for the level being played: the levels listed are played at night.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/render/light_component.h"
#include "engine/render/render_settings.h"

namespace wh {

class SetDayTime : public Component {
 public:
  Sky nightSky = Sky::Night();
  Sky daySky = Sky::Day();
  Ref<LightComponent> light;  // the sun or moon
  std::vector<int> levels;    // mission levels played at night

  static void Describe(TypeBuilder<SetDayTime>& t);

  void OnStart() override;
  bool IsNight() const;
};

}  // namespace wh
