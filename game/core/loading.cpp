/*
 * Switches scenes in two ways: a static call that shows the loading screen and asks the engine for
 * the scene, and a routine that checks a background load once a frame.
 */
#include "game/core/loading.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace wh {

void Loading::Describe(TypeBuilder<Loading>& t) {
  t.Field("Back", &Loading::Back)
      .Required()
      .Help("the loading screen, shown while a level loads")
      .Field("Progress", &Loading::Progress)
      .Bind("LoadLevel", &Loading::LoadLevelHere);
}

void Loading::LoadLevel(const std::string& LevelName) {
  Loading* loading = Instance();
  // A scene without a loading component, or without a screen set on it, still switches, just
  // without the picture.
  if (loading && loading->Back) loading->Back->SetActive(true);
  Engine::Current().LoadScene(LevelName);
}

Routine Loading::cr_LoadLevel(std::string LevelName) {
  co_await EndOfFrame{};
  std::shared_ptr<SceneLoad> load = GetEngine().LoadSceneAsync(LevelName);
  while (!load->IsDone()) {
    if (Progress) Progress->SetValue(load->Progress());
    co_await NextFrame{};
  }
  // Only reached when this component outlives the switch (the load failed, or it survives scene loads).
  co_await NextFrame{};
  load->allow_activation = true;
}

}  // namespace wh
