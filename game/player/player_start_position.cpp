#include "game/player/player_start_position.h"

#include "engine/core/engine.h"
#include "game/core/static_data.h"

namespace wh {

void PlayerStartPosition::OnStart() {
  if (levelNumber != StaticData::MissionLevel) return;
  player = GetEngine().FindByName("Player");
  if (!player || !startPosition) return;
  const Transform& start = startPosition->GetTransform();
  player->GetTransform().SetPositionAndRotation(start.Position(), start.Rotation());
}

}  // namespace wh
