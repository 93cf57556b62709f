#include "game/spawning/destroy_if_level_doesnt_match.h"

#include "engine/core/object.h"
#include "game/core/static_data.h"

namespace wh {

void DestroyIfLevelDoesntMatch::OnStart() {
  if (levelNumber != StaticData::MissionLevel) GetObject().Destroy();
}

}  // namespace wh
