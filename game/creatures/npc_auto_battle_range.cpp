#include "game/creatures/npc_auto_battle_range.h"

#include <glm/gtx/norm.hpp>

#include "engine/core/type_registry.h"
#include "game/creatures/npc_behaviour.h"
#include "game/player/player_controller.h"

namespace wh {

void NPCAutoBattleRange::Describe(TypeBuilder<NPCAutoBattleRange>& t) {
  t.Field("agrro_range_sqr", &NPCAutoBattleRange::agrro_range_sqr)
      .Runtime("linked_npc", &NPCAutoBattleRange::linked_npc)
      .Runtime("player", &NPCAutoBattleRange::player);
}

// Started once: like every routine it ends when the creature goes back to the pool, and it is not
// started again when the creature comes out.
void NPCAutoBattleRange::OnStart() { StartRoutine("cr_Watch", cr_Watch()); }

Routine NPCAutoBattleRange::cr_Watch() {
  linked_npc = GetObject().GetComponent<NPCBehaviour>();
  player = PlayerController::Instance();
  for (;;) {
    co_await WaitSeconds{1};
    NPCBehaviour* npc = linked_npc.Get();
    PlayerController* p = player.Get();
    if (!npc || !p) continue;
    const float d2 = glm::distance2(p->position(), GetTransform().Position());
    if (d2 < agrro_range_sqr) {
      npc->ToBattleState();
    } else {
      npc->ToSimpleState();
    }
  }
}

}  // namespace wh
