/*
 * Registers the item's press method and routes the host's "setPolicy" message to the inherited
 * Answer.
 */
#include "game/bridge/policy_manager.h"

#include "engine/core/type_registry.h"

namespace wh {

void PolicyManager::Describe(TypeBuilder<PolicyManager>& t) {
  t.Inherit<HostMenuButton>()
      .Bind("Policy", &PolicyManager::Policy)
      .Receive("setPolicy", &PolicyManager::Answer);
}

}  // namespace wh
