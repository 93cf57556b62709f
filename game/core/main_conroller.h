// The level's main controller, one per "game" scene: the references the rest of the level reaches through
// it, and pausing and resuming the level.
//
// So far this holds only what the player character uses (its references, Pause and Play). The rewards,
// win handling, navigation and the start-up of the level belong to the level controller and are added here
// with it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"

namespace wh {

class BotController;
class PlayerController;
class PopupInfo;
class TaskController;

class MainConroller : public Component {
 public:
  Ref<PlayerController> player;
  Ref<BotController> spawn_controller;  // the level's main creature spawner
  Ref<TaskController> task_controller;  // the level's mission
  Ref<PopupInfo> popup;                 // the HUD message line
  Ref<Object> dead_screen;              // the death panel, shown and hidden by the player
  Ref<Button> sleepButton;              // shown by sleeping places
  Ref<Object> sleepImage;               // the overlay while the player sleeps

  static void Describe(TypeBuilder<MainConroller>& t);

  // The cached controller, or the one of the loaded scene when the cache is empty or its object is gone.
  static MainConroller* Instance();

  // Shows the host's pause advertisement, hides the on-screen stick, mutes the player's air-motion sound and
  // stops game time (and every routine waiting in it).
  void Pause();
  // Shows the stick when asked, runs game time again and keeps the air-motion sound muted.
  void Play(bool showStick);

 private:
  static inline Ref<MainConroller> cInstance;
};

}  // namespace wh
