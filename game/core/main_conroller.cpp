/*
 * Runs a level from its start to the switch away from it. OnCreate initialises the progress, the
 * pool, the spawners, the player and the mission in a fixed order and subscribes to the events
 * that drive the rest. Kills, grabs and deliveries end in PayReward, which books experience and
 * gold in StaticData and then updates the sound, the counter and the floating text. A completed
 * mission goes to LevelWon, which may unlock a level and opens the win panel after a delay. The
 * navigation methods switch scenes through Loading, and StaticData's MissionLevel tells the next
 * level which mission to set.
 */
#include "game/core/main_conroller.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/joystick.h"
#include "game/allies/ally_controller.h"
#include "game/bridge/ad_manager.h"
#include "game/core/loading.h"
#include "game/core/mono_pull.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/achievement_controller.h"
#include "game/missions/quest_controll.h"
#include "game/missions/task_controller.h"
#include "game/missions/task_giver_controller.h"
#include "game/missions/task_giver_windows.h"
#include "game/player/player_controller.h"
#include "game/spawning/ant_controller.h"
#include "game/spawning/bot_controller.h"
#include "game/ui/in_game_popup.h"
#include "game/ui/popup_info.h"
#include "game/ui/radar.h"
#include "game/ui/sounder.h"
#include "game/ui/win_screen.h"

namespace wh {

namespace {

// The colour of reward texts: the engine's named yellow.
constexpr glm::vec4 kYellow{1.0f, 0.92f, 0.016f, 1.0f};

void ShowStick(Engine& engine, bool show) {
  // The stick hides by deactivating its object, so look among inactive objects too.
  if (Joystick* stick = engine.FindComponent<Joystick>(true)) stick->Show(show);
}

// Sets the mute and does not lift it, so Pause and Play can share it. Without a player or a sound
// source it does nothing.
void MuteAirMotion(MainConroller& controller) {
  if (controller.player && controller.player->playerAirMotionAudioSource) {
    controller.player->playerAirMotionAudioSource->mute = true;
  }
}

}  // namespace

// The fields marked Required are still tested for null wherever they are used below. The reward
// and win handlers are not bound as operations: events and other code reach them.
void MainConroller::Describe(TypeBuilder<MainConroller>& t) {
  t.Field("player", &MainConroller::player)
      .Required()
      .Help("the level's player: set up at the level's start, told of level-ups")
      .Field("pull", &MainConroller::pull)
      .Required()
      .Help("the level's object pool: reward texts come from it")
      .Field("popup_spares", &MainConroller::popup_spares)
      .Min(0)
      .Help("floating texts made ready at the start, so that a fight's texts cost nothing while it runs")
      .Field("spawn_controller", &MainConroller::spawn_controller)
      .Required()
      .Help("the spawner whose kills pay rewards")
      .Field("spawnAnt", &MainConroller::spawnAnt)
      .Field("ally_controller", &MainConroller::ally_controller)
      .Field("task_controller", &MainConroller::task_controller)
      .Required()
      .Help("the mission whose completion wins the level")
      .Field("achievement_controller", &MainConroller::achievement_controller)
      .Field("quest_controller", &MainConroller::quest_controller)
      .Field("win_screen", &MainConroller::win_screen)
      .Field("win_screen_quest", &MainConroller::win_screen_quest)
      .Field("task_giver_windows", &MainConroller::task_giver_windows)
      .Field("radar", &MainConroller::radar)
      .Field("popup", &MainConroller::popup)
      .Field("gold", &MainConroller::gold)
      .Field("dead_screen", &MainConroller::dead_screen)
      .Field("next", &MainConroller::next)
      .Field("sleepButton", &MainConroller::sleepButton)
      .Field("sleepImage", &MainConroller::sleepImage)
      .Field("PlayerLevel", &MainConroller::PlayerLevel)
      .Field("Experience", &MainConroller::Experience)
      .Bind("Pause", &MainConroller::Pause)
      .Bind("Play", &MainConroller::Play)
      .Bind("Restart", &MainConroller::Restart)
      .Bind("Menu", &MainConroller::Menu)
      .Bind("NextLevel", &MainConroller::NextLevel)
      .Bind("LoadLast", &MainConroller::LoadLast)
      .Bind("ShowAD", &MainConroller::ShowAD)
      .Bind("DeletAll", &MainConroller::DeletAll)
      .Bind("SetPlayerLevel", &MainConroller::SetPlayerLevel)
      .Bind("AddExpirience", &MainConroller::AddExpirience);
}

// Each step relies on the ones before it, and the subscriptions made here and inside the Inits fix the
// order in which the handlers of the shared events run: a kill is paid before the player, the mission, the
// achievements and the quests hear of it.
void MainConroller::OnCreate() {
  // Comes first because the steps below read the mission level and the gold from StaticData.
  StaticData::Init();
  if (pull) {
    pull->Init();
    // Needs the keys that Init has just indexed. A negative popup_spares cast to size_t would
    // become a huge count, and KeepFree would go on copying; max turns it into 0.
    pull->KeepFree("Popup", static_cast<size_t>(std::max(popup_spares, 0)));
  }
  if (spawn_controller) {
    spawn_controller->Init();
    spawn_controller->OnDeath.Subscribe(this, &MainConroller::RewardForKill);
  }
  if (spawnAnt) {
    spawnAnt->Init();
    spawnAnt->OnDeath.Subscribe(this, &MainConroller::RewardForKill);
  }
  if (player) player->Init();
  if (ally_controller) ally_controller->Init();
  if (task_controller) task_controller->Init();
  if (achievement_controller) achievement_controller->Init();
  if (StaticData::MissionLevel == StaticData::MaxLevel() && next) next->interactable = false;
  // A task complete when it is set reaches only the achievements: the win is subscribed afterwards.
  if (task_controller) {
    task_controller->SetTask(StaticData::MissionLevel);
    task_controller->OnComplete.Subscribe(this, &MainConroller::LevelWon);
  }
  if (quest_controller) {
    quest_controller->Init();
    quest_controller->OnCompleteQuest.Subscribe(this, &MainConroller::QuestWon);
  }
  ShowGold();
  Log::Info("{}", StaticData::GoldCurrent);
}

void MainConroller::OnDestroy() {
  if (spawn_controller) spawn_controller->OnDeath.UnsubscribeAll(this);
  if (spawnAnt) spawnAnt->OnDeath.UnsubscribeAll(this);
  if (task_controller) task_controller->OnComplete.UnsubscribeAll(this);
}

// The reward counts once as experience and once as gold. A creature with reward 10 pays 10 and 10
// for a kill, but 20 experience and 10 gold for a grab or a delivery.
void MainConroller::RewardForKill(NPCBehaviour* sender) {
  if (sender) PayReward(*sender, sender->reward);
}

void MainConroller::RewardForGrab(NPCBehaviour* sender) {
  // The flag is tested here but not set, so the call has to come before the creature is marked as
  // held; afterwards it pays nothing.
  if (!sender || sender->isGrap) return;
  PayReward(*sender, 2 * sender->reward);
}

void MainConroller::RewardForOnDrop(NPCBehaviour* sender) {
  if (!sender || sender->isBringToBase) return;
  // Set before the payment, so that a second hand-over of the same creature stops at the test
  // above, even one that arrives while PayReward is still running.
  sender->isBringToBase = true;
  PayReward(*sender, 2 * sender->reward);
}

void MainConroller::BringToBase(NPCBehaviour* npc) { RewardForOnDrop(npc); }

// The gold comes from the sender's reward whatever `experience` is. The floating text is left to
// the end, so a level without a pool or a player loses only that text and still books the payment.
void MainConroller::PayReward(NPCBehaviour& sender, int experience) {
  const int reward = sender.reward;
  const int level_before = StaticData::PlayerLevel;
  // Has to precede AddGold: the other way round, the save made there would miss the new
  // experience.
  StaticData::AddExp(experience);
  StaticData::AddGold(reward);  // saves, the experience with it
  // A level-up is noticed by comparing the level before and after AddExp. A payment that lifts the
  // player by two levels still shows one message and calls Gain once.
  if (StaticData::PlayerLevel > level_before) {
    if (popup) popup->Show("升级!");
    if (achievement_controller) achievement_controller->CheckUpLevel();
    if (player) player->Gain();
  }
  if (Sounder::Instance) Sounder::Instance->Play("event");
  ShowGold();

  Object* shown = pull ? pull->Pop("Popup") : nullptr;
  InGamePopup* text = shown ? shown->GetComponent<InGamePopup>() : nullptr;
  if (!text || !player) return;
  // Show gets the player's bare position; the shift below is added in world space after being
  // turned with the player. A turn of 90 degrees about the y axis makes (0, 4, 8) into (8, 4, 0).
  text->Show(player->position(), kYellow, "+" + std::to_string(reward), 0);
  // Up and ahead in the player's own axes, so the text shows in front of the animal whichever way it faces.
  shown->GetTransform().Translate(player->trans().Rotation() * glm::vec3(0, 4, 8), Space::World);
}

void MainConroller::ShowGold() {
  if (gold) gold->text = std::to_string(StaticData::GoldCurrent);
}

void MainConroller::LevelWon() {
  // Replaying an earlier level unlocks nothing: with MissionLevel 3 and HigestLevel 5 the first
  // test fails. With both at 5 and a last level of 9, HigestLevel becomes 6, and a second
  // completion of the same level then fails the test too.
  if (StaticData::MissionLevel == StaticData::HigestLevel &&
      StaticData::MissionLevel < StaticData::MaxLevel()) {
    StaticData::HigestLevel += 1;
  }
  Log::Info("WIN");
  // A mission may complete again before its panel opens (a zone entered twice); the panel, which pays
  // the reward, opens once.
  if (!IsCallPending("InvokeWinShow")) CallLater("InvokeWinShow", 1.5f, [this] { InvokeWinShow(); });
  // Does not wait for the panel, so the unlocked level is kept even if the game ends within those
  // 1.5 seconds.
  StaticData::Save();
}

void MainConroller::InvokeWinShow() {
  // The reward is read when the panel opens, not when the mission completes, so the current task
  // must still be the completed one by then.
  if (win_screen && task_controller) win_screen->Show(task_controller->Current_task().reward);
}

void MainConroller::QuestWon(QuestControll* quest) {
  // Opens at once and without a pending check, unlike the mission's panel: each completed quest
  // calls Show.
  if (quest) WinShowQuest(quest->CurrentQuest.reward);
  StaticData::Save();
}

void MainConroller::WinShowQuest(int Reward) {
  if (win_screen_quest) win_screen_quest->Show(Reward);
}

void MainConroller::Pause() {
  ADManager::instance().ShowYS();
  ShowStick(GetEngine(), false);
  MuteAirMotion(*this);
  // Pauses are not counted: a single Play ends any number of Pause calls.
  GetEngine().GetTime().time_scale = 0;
}

void MainConroller::Play(bool showStick) {
  // False leaves the stick as it is; it does not hide it.
  if (showStick) ShowStick(GetEngine(), true);
  GetEngine().GetTime().time_scale = 1;
  MuteAirMotion(*this);
}

void MainConroller::Restart() {
  if (pull) pull->PrintHash();
  // OnCreate does not touch the time scale, so a paused level sets it back to 1 here before it is
  // left.
  Play(false);
  Loading::LoadLevel("game");
}

void MainConroller::Menu() {
  Play(false);
  Loading::LoadLevel("menu");
}

void MainConroller::NextLevel() {
  // The last level's controls do not offer it; a call that still comes (the console) must not start a
  // level past the last one.
  if (StaticData::MissionLevel >= StaticData::MaxLevel()) {
    Log::Info("NextLevel: level {} is the last one", StaticData::MissionLevel);
    return;
  }
  ADManager::instance().ShowPause();
  Play(false);
  // Raised before the switch because the new scene's OnCreate passes MissionLevel to SetTask.
  StaticData::MissionLevel += 1;
  StaticData::Save();
  Loading::LoadLevel("game");
}

void MainConroller::LoadLast() {
  // The jump is made by changing MissionLevel alone; the scene loaded next picks its mission from
  // it.
  StaticData::MissionLevel = StaticData::HigestLevel;
  Loading::LoadLevel("game");
}

void MainConroller::ShowAD() { ADManager::instance().ShowYS(); }

void MainConroller::DeletAll() { StaticData::Store().DeleteAll(); }

void MainConroller::SetPlayerLevel() {
  // Overwrites the level directly, without the message, the achievement check and the Gain that
  // PayReward gives on a level-up.
  StaticData::PlayerLevel = PlayerLevel;
  StaticData::Save();
}

// Bypasses PayReward, so a level gained this way brings no message and no Gain from here.
void MainConroller::AddExpirience() { StaticData::AddExp(Experience); }

}  // namespace wh
