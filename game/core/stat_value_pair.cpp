/*
 * Names the pair's two fields, "type" and "value", for the engine's field descriptions.
 */
#include "game/core/stat_value_pair.h"

#include "engine/core/type_registry.h"

namespace wh {

void StatValuePair::Describe(StructFields<StatValuePair>& f) {
  f.Field("type", &StatValuePair::type).Field("value", &StatValuePair::value);
}

}  // namespace wh
