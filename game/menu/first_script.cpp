#include "game/menu/first_script.h"

#include "engine/core/object.h"
#include "game/bridge/ad_manager.h"

namespace wh {

void FirstScript::OnCreate() {
  if (!first_of_run_) GetObject().SetActive(false);
}

void FirstScript::PlayClick() {
  ADManager::instance().ShowStartGame();
  GetObject().SetActive(false);
}

}  // namespace wh
