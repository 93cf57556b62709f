/*
 * Compares levelNumber with the current mission level once, at start, and destroys its own object
 * when the two differ.
 */
#include "game/spawning/destroy_if_level_doesnt_match.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/core/static_data.h"

namespace wh {

void DestroyIfLevelDoesntMatch::Describe(TypeBuilder<DestroyIfLevelDoesntMatch>& t) {
  t.Field("levelNumber", &DestroyIfLevelDoesntMatch::levelNumber).Range(0, 30);
}

void DestroyIfLevelDoesntMatch::OnStart() {
  if (levelNumber != StaticData::MissionLevel) GetObject().Destroy();
}

}  // namespace wh
