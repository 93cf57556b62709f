/*
 * Reuses CreatureSpawner's description unchanged for the main spawner.
 */
#include "game/spawning/bot_controller.h"

#include "engine/core/type_registry.h"

namespace wh {

void BotController::Describe(TypeBuilder<BotController>& t) { t.Inherit<CreatureSpawner>(); }

}  // namespace wh
