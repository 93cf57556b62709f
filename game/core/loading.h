// The loading component, one in each scene: every switch between "menu" and "game" goes through
// LoadLevel, which shows the loading screen and then replaces the scene. cr_LoadLevel loads in the
// background instead and moves the progress bar.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/ui/slider.h"

namespace wh {

class Loading : public Component {
 public:
  Ref<Object> Back;      // the loading screen, inactive until a load starts
  Ref<Slider> Progress;  // 0..1

  static void Describe(TypeBuilder<Loading>& t);

  // The scene's loading screen (Loading::Instance()).
  static constexpr SceneInstance<Loading> Instance{};
  // Shows Instance's loading screen, then replaces the scene with `LevelName` at the end of the frame.
  static void LoadLevel(const std::string& LevelName);
  // Loads `LevelName` over the next frames while Progress follows the load.
  Routine cr_LoadLevel(std::string LevelName);

 private:
  // LoadLevel for scene controls (a play button), which call operations of a component.
  void LoadLevelHere(std::string LevelName) { LoadLevel(LevelName); }
};

}  // namespace wh
