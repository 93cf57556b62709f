// The level's main controller, one per "game" scene: it brings the level up when it is created, holds the
// references the rest of the level reaches through it, pays creature kills and deliveries in experience and
// gold, unlocks the next level on a win, and offers the pause, resume and navigation operations that the
// level's controls are bound to.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"

namespace wh {

class AchievementController;
class AllyController;
class AntController;
class BotController;
class MonoPull;
class NPCBehaviour;
class PlayerController;
class PopupInfo;
class QuestControll;
class Radar;
class TaskController;
class TaskGiverController;
class TaskGiverWindows;
class WinScreen;

class MainConroller : public Component {
 public:
  Ref<PlayerController> player;
  Ref<MonoPull> pull;                   // the level's object pool
  int popup_spares = 0;                 // floating texts the pool makes ready at the start
  Ref<BotController> spawn_controller;  // the level's main creature spawner
  Ref<AntController> spawnAnt;          // the level's second creature spawner
  Ref<AllyController> ally_controller;  // the herd roster
  Ref<TaskController> task_controller;  // the level's mission
  Ref<AchievementController> achievement_controller;
  Ref<TaskGiverController> quest_controller;  // the quest givers
  Ref<Radar> radar;                           // the HUD radar, which followers join
  Ref<PopupInfo> popup;                       // the HUD message line
  Ref<TextWidget> gold;                       // the HUD gold counter
  Ref<WinScreen> win_screen;                  // the mission win panel
  Ref<WinScreen> win_screen_quest;            // the quest win panel
  Ref<Object> dead_screen;                    // the death panel, shown and hidden by the player
  Ref<TaskGiverWindows> task_giver_windows;   // the quest offer window
  Ref<Button> next;                           // the next-level control of the level's panels
  Ref<Button> sleepButton;                    // shown by sleeping places
  Ref<Object> sleepImage;                     // the overlay while the player sleeps
  int PlayerLevel = 1;                        // what the debug control SetPlayerLevel stores
  int Experience = 5;                         // what the debug control AddExpirience adds

  static void Describe(TypeBuilder<MainConroller>& t);

  // The level's controller (MainConroller::Instance()).
  static constexpr SceneInstance<MainConroller> Instance{};

  // Brings the level up, before any component of the scene sees its first frame. The order is binding:
  // handlers of shared events run in the order it subscribes them.
  void OnCreate() override;
  void OnDestroy() override;

  // Kill, grab and delivery rewards: experience and gold (saved), a level-up message, the sound "event", the
  // gold counter and a floating "+reward" ahead of the player. A grab is paid only while the creature is not
  // held; a delivery only once per creature.
  void RewardForKill(NPCBehaviour* sender);
  void RewardForGrab(NPCBehaviour* sender);
  void RewardForOnDrop(NPCBehaviour* sender);
  // The base trigger hands over the creature the player carried in.
  void BringToBase(NPCBehaviour* npc);

  // The level's mission is complete: unlocks the next level when this was the highest one, saves, and shows
  // the win panel 1.5 seconds of game time later (once, however often the mission completes meanwhile).
  void LevelWon();
  // Opens the mission win panel with the current task's reward.
  void InvokeWinShow();
  // A quest is complete: the quest win panel with its reward, and a save.
  void QuestWon(QuestControll* quest);
  void WinShowQuest(int Reward);

  // Shows the host's advertisement, hides the on-screen stick, mutes the player's air-motion sound and
  // stops game time (and every routine waiting in it).
  void Pause();
  // Shows the stick when asked, runs game time again and keeps the air-motion sound muted.
  void Play(bool showStick);

  // Navigation of the level's panels; each loads its scene through the loading screen.
  void Restart();
  void Menu();
  // Does nothing on the last level.
  void NextLevel();
  // Loads the highest unlocked level without resuming time first.
  void LoadLast();
  void ShowAD();

  // Debug controls.
  // Erases every key of the preference store; the progress in memory stays and the next save writes it back.
  void DeletAll();
  void SetPlayerLevel();
  void AddExpirience();

 private:
  // Steps 2 to 8 of the three rewards.
  void PayReward(NPCBehaviour& sender, int experience);
  void ShowGold();
};

}  // namespace wh
