/*
 * Decides once, at start, whether the current mission level is a night one, then writes the
 * matching look into the render settings and the light.
 */
#include "game/world/set_day_time.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/render/render_system.h"
#include "game/core/static_data.h"

namespace wh {

void SetDayTime::Describe(TypeBuilder<SetDayTime>& t) {
  t.Field("nightSky", &SetDayTime::nightSky)
      .Field("daySky", &SetDayTime::daySky)
      .Field("light", &SetDayTime::light)
      .Field("levels", &SetDayTime::levels);
}

bool SetDayTime::IsNight() const {
  // An empty list makes every level a day level.
  return std::find(levels.begin(), levels.end(), StaticData::MissionLevel) != levels.end();
}

void SetDayTime::OnStart() {
  auto* render = GetEngine().GetSystem<RenderSystem>();
  // With no render system the settings are skipped, but the light is still set.
  RenderSettings* settings = render ? &render->Settings() : nullptr;
  const bool night = IsNight();
  if (settings) {
    settings->sky = night ? nightSky : daySky;
    settings->fog = !night;
    settings->ambient_intensity = night ? 0.5f : 0.85f;
  }
  if (light) light->intensity = night ? 0.25f : 1.03f;
}

}  // namespace wh
