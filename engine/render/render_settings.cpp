/*
 * Registers the fields of Sky by name, so that a sky can be described as designer data.
 */
#include "engine/render/render_settings.h"

#include "engine/core/type_registry.h"

namespace wh {

void Sky::Describe(StructFields<Sky>& f) {
  f.Field("zenith", &Sky::zenith)
      .Field("horizon", &Sky::horizon)
      .Field("ground", &Sky::ground)
      .Field("disc_color", &Sky::disc_color)
      .Field("disc_size", &Sky::disc_size)
      .Field("stars", &Sky::stars);
}

}  // namespace wh
