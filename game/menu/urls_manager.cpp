#include "game/menu/urls_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace wh {

void URLsManager::OnCreate() {
  if (instance && instance.Get() != this) {
    GetObject().Destroy();
    return;
  }
  instance = this;
  GetObject().SurviveSceneSwitch();
}

void URLsManager::OpenGameURL() {
  Log::Info("GameURL");
  GetEngine().OpenURL(gameURL);
}

void URLsManager::OpenFreeGamesURL() {
  Log::Info("FreeGamesURL");
  GetEngine().OpenURL(freeGamesURL);
}

}  // namespace wh
