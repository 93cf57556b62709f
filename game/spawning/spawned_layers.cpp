/*
 * Registers both fields of a spawn table row under their own names.
 */
#include "game/spawning/spawned_layers.h"

#include "engine/core/type_registry.h"

namespace wh {

void SpawnedLayers::Describe(StructFields<SpawnedLayers>& f) {
  f.Field("layer", &SpawnedLayers::layer).Field("Keys", &SpawnedLayers::Keys);
}

}  // namespace wh
