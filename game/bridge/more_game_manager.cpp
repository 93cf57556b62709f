/*
 * Registers the item's press method and routes the host's "setMoreGame" message, the name its
 * constructor passes, to the inherited Answer.
 */
#include "game/bridge/more_game_manager.h"

#include "engine/core/type_registry.h"

namespace wh {

void MoreGameManager::Describe(TypeBuilder<MoreGameManager>& t) {
  t.Inherit<HostMenuButton>()
      .Bind("MoreGame", &MoreGameManager::MoreGame)
      .Receive("setMoreGame", &MoreGameManager::Answer);
}

}  // namespace wh
