// The start screen, the first thing a run shows: its play control tells the host the game starts and
// leads into the main menu. Both live in the menu scene, so the start screen is a panel over the menu;
// it shows once per run (while the progress is not yet loaded), not again when a level returns to it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/core/static_data.h"

namespace wh {

class FirstScript : public Component {
 public:
  // Made when the scene file is read, before the menu's controller loads the progress.
  FirstScript() : first_of_run_(!StaticData::Loaded()) {}

  static void Describe(TypeBuilder<FirstScript>& t);

  // A menu that a level returns to skips the start screen.
  void OnCreate() override;
  void PlayClick();

 private:
  bool first_of_run_;
};

}  // namespace wh
