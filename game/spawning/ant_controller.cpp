/*
 * Describes the second spawner by CreatureSpawner's entries alone, adding none.
 */
#include "game/spawning/ant_controller.h"

#include "engine/core/type_registry.h"

namespace wh {

void AntController::Describe(TypeBuilder<AntController>& t) { t.Inherit<CreatureSpawner>(); }

}  // namespace wh
