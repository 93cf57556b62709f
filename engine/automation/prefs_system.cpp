/*
 * Looks the store up through the current engine on each call, so no reference is cached here.
 */
#include "engine/automation/prefs_system.h"

#include <stdexcept>

namespace wh {

Preferences& CurrentPrefs() {
  auto* system = Engine::Current().GetSystem<PrefsSystem>();
  if (!system) throw std::logic_error("no preference store: the app adds a PrefsSystem to the engine");
  return system->Store();
}

}  // namespace wh
