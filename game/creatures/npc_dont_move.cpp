#include "game/creatures/npc_dont_move.h"

#include "engine/core/type_registry.h"
#include "game/player/player_controller.h"

namespace wh {

void NPCDontMove::Describe(TypeBuilder<NPCDontMove>& t) {
  t.Field("canMoveWhenPlayerCloserThan", &NPCDontMove::canMoveWhenPlayerCloserThan)
      .Min(0)
      .Unit("m")
      .Runtime("initialPosition", &NPCDontMove::initialPosition);
}

void NPCDontMove::OnFrame() {
  PlayerController* player = PlayerController::Instance();
  Transform& t = GetTransform();
  const glm::vec3 here = t.Position();
  if (player && glm::distance(here, player->position()) < canMoveWhenPlayerCloserThan) return;
  // Only a moved animal is written back: every write makes the physics world take the body in again.
  if (here != initialPosition) t.SetPosition(initialPosition);
}

}  // namespace wh
