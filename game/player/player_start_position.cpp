/*
 * Compares levelNumber with the mission level on start and, on a match, copies the position and
 * rotation of startPosition to the object found by name.
 */
#include "game/player/player_start_position.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "game/core/static_data.h"

namespace wh {

void PlayerStartPosition::Describe(TypeBuilder<PlayerStartPosition>& t) {
  t.Field("startPosition", &PlayerStartPosition::startPosition)
      .Field("levelNumber", &PlayerStartPosition::levelNumber)
      .Runtime("player", &PlayerStartPosition::player);
}

void PlayerStartPosition::OnStart() {
  if (levelNumber != StaticData::MissionLevel) return;
  player = GetEngine().FindByName("Player");
  // If either is missing, the player stays where the scene placed it.
  if (!player || !startPosition) return;
  const Transform& start = startPosition->GetTransform();
  player->GetTransform().SetPositionAndRotation(start.Position(), start.Rotation());
}

}  // namespace wh
