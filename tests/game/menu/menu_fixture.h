// The real menu scene, past its start screen.
#pragma once

#include "../scene_test.h"

namespace wh::testing {

class MenuSceneTest : public SceneTest {
 protected:
  void LoadMenu() {
    engine.LoadSceneNow("menu");
    if (Object* start = engine.FindPath("StartScreen"); start && start->ActiveSelf())
      Click("StartScreen/Play");
  }
};

}  // namespace wh::testing
