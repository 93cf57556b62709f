#include "game/register_game.h"

#include "engine/core/type_registry.h"
#include "game/core/loading.h"
#include "game/core/mono_pull.h"

namespace wh {

void RegisterGameTypes() {
  Registry::Register<Loading>("Loading");
  Registry::Register<MonoPull>("MonoPull");
}

}  // namespace wh
