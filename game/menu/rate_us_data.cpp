/*
 * Exposes three plain strings to the engine by field name, so that a scene can fill them.
 */
#include "game/menu/rate_us_data.h"

#include "engine/core/type_registry.h"

namespace wh {

void RateUsData::Describe(TypeBuilder<RateUsData>& t) {
  t.Field("iD_iOS", &RateUsData::iD_iOS)
      .Field("Bundle_ID_Android", &RateUsData::Bundle_ID_Android)
      .Field("E_Mail", &RateUsData::E_Mail);
}

}  // namespace wh
