/*
 * Opens two configured addresses in response to bound menu calls, through the one instance that
 * OnCreate keeps.
 */
#include "game/menu/urls_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace wh {

void URLsManager::Describe(TypeBuilder<URLsManager>& t) {
  t.Field("gameURL", &URLsManager::gameURL)
      .Field("freeGamesURL", &URLsManager::freeGamesURL)
      .Bind("OpenGameURL", &URLsManager::OpenGameURL)
      .Bind("OpenFreeGamesURL", &URLsManager::OpenFreeGamesURL);
}

void URLsManager::OnCreate() {
  // The first one wins: a later one destroys its whole object and returns before it could
  // overwrite instance or be kept across scenes.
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
