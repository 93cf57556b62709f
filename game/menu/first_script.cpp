/*
 * Decides from a flag taken in the constructor whether the start panel stays visible, and hides it
 * once play is pressed.
 */
#include "game/menu/first_script.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/bridge/ad_manager.h"

namespace wh {

void FirstScript::Describe(TypeBuilder<FirstScript>& t) { t.Bind("PlayClick", &FirstScript::PlayClick); }

void FirstScript::OnCreate() {
  if (!first_of_run_) GetObject().SetActive(false);
}

void FirstScript::PlayClick() {
  ADManager::instance().ShowStartGame();
  GetObject().SetActive(false);
}

}  // namespace wh
