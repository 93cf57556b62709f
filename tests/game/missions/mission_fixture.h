// A headless level around the missions, the quest givers, the achievements and the win panels: the level
// controller with a spawner, the player, a mission zone with its box and arrow, two mission points, the
// quest giver with its offer window and templates, achievement rows and both win panels. Tests give the
// task list, the quest catalogue and the achievement list, and play the spawner's part by raising its
// events with small creatures of their own.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/sphere_collider.h"
#include "engine/prefs/preferences.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/achievement_controller.h"
#include "game/missions/task_controller.h"
#include "game/missions/task_giver_controller.h"
#include "game/player/player_controller.h"
#include "game/spawning/bot_controller.h"
#include "tests/game/ui/hud_fixture.h"

namespace wh::test {

// Each member is raw JSON text that MissionLevelJson pastes into the scene unquoted, so it has to
// be a complete array in itself. The "[]" defaults keep the scene parseable when a test names just
// some members, as in {.tasks = ...}. The index in the task list is the level number: a test on
// level 1 writes [{}, {...}], where the empty entry 0 fills the place of free play.
struct LevelData {
  std::string tasks = "[]";         // the mission's task list
  std::string quests = "[]";        // the quest catalogue
  std::string achievements = "[]";  // rows "HUD/Rows/Row 1" .. "Row 3" exist
};

// The scene is glued together from raw string literals with the three lists inserted verbatim and
// nothing escaped, so a stray quote or comma in a list breaks the whole scene. Components refer to
// other objects by slash-separated paths from the root, such as "HUD/Box/Task"; renaming or moving
// an object means changing each path that leads through it.
inline std::string MissionLevelJson(const LevelData& data) {
  // Builds one achievement row whose fields point at its own children. For n = 2 the prefix p is
  // "HUD/Rows/Row 2", so getButton becomes "HUD/Rows/Row 2/Claim". The prefix must follow the
  // place where the rows are inserted below.
  auto row = [](int n) {
    const std::string p = "HUD/Rows/Row " + std::to_string(n);
    return R"({"name": "Row )" + std::to_string(n) + R"(", "components": [{"type": "AchievementAttribute",
      "getButton": ")" +
           p + R"(/Claim", "NameAchievement": ")" + p + R"(/Name", "Progress": ")" + p +
           R"(/Progress", "ImageReward": ")" + p + R"(/Claimed"}], "children": [
      {"name": "Name", "components": [{"type": "Text"}]}, {"name": "Progress", "components": [{"type": "Text"}]},
      {"name": "Claim", "components": [{"type": "Button"}]}, {"name": "Claimed", "active": false}]})";
  };
  // The two win panels differ in name alone. They start inactive, so a test can take an active
  // panel as the sign that something was won. Their animator runs on unscaled time because showing
  // a panel pauses the game, and scaled time would freeze it.
  auto win = [](const std::string& name) {
    const std::string p = "HUD/" + name;
    return R"({"name": ")" + name + R"(", "active": false, "components": [
      {"type": "Animator", "controller": "win_screen", "unscaled_time": true},
      {"type": "WinScreen", "money": ")" +
           p + R"(/Money", "mainGold": ")" + p + R"(/Gold", "anim": ")" + p + R"(", "NextLevel": ")" + p +
           R"(/Next"}], "children": [
      {"name": "Money", "components": [{"type": "Text"}]}, {"name": "Gold", "components": [{"type": "Text"}]},
      {"name": "Next", "components": [{"type": "Button"}]}]})";
  };
  // The tests lean on details here: Point 1 at (20, 0, 0) and Point 2 at (-20, 0, 5) return as
  // expected positions. "Quests/Template" and "HUD/EntryTemplate" are inactive patterns; running
  // quests get a zone of their own under "Quests" and an entry under "HUD/QuestList". The player
  // has no position given, and its CapsuleCollider is what PlayerCollider looks up.
  return R"({"objects": [
  {"name": "Level", "components": [{"type": "BotController"},
    {"type": "MainConroller", "player": "Player", "pull": "Pull", "spawn_controller": "Level",
     "task_controller": "Mission", "achievement_controller": "Achievements", "quest_controller": "Quests",
     "popup": "HUD/Message", "gold": "HUD/Gold", "win_screen": "HUD/Win", "win_screen_quest": "HUD/QuestWin",
     "task_giver_windows": "HUD/Offer", "dead_screen": "HUD/Dead", "next": "HUD/Dead/Next"}]},
  {"name": "Sounder", "components": [{"type": "Sounder"}]},
  {"name": "Pull", "components": [{"type": "MonoPull"}],
   "children": [{"name": "Popup", "children": [{"prefab": "popup"}]}]},
  {"name": "Points", "components": [{"type": "MissionPoints"}],
   "children": [{"name": "Point 1", "position": [20, 0, 0]}, {"name": "Point 2", "position": [-20, 0, 5]}]},
  {"name": "Mission", "components": [{"type": "SphereCollider", "is_trigger": true},
    {"type": "TaskController", "task_box": "HUD/Box", "arrow": "Arrow", "MP": "Points",
     "timerText": "HUD/Box/GrabTime", "tasks": )" +
         data.tasks + R"(}]},
  {"name": "Arrow", "active": false},
  {"name": "QuestArrow", "active": false},
  {"name": "Giver", "components": [{"type": "TaskGiver"}]},
  {"name": "Quests", "components": [{"type": "TaskGiverController", "QuestsGui": "HUD/QuestList",
     "arrow": "QuestArrow", "PrfQuest": "Quests/Template", "PrfQuestGui": "HUD/EntryTemplate",
     "QuestGiver": "Giver", "QuestsList": )" +
         data.quests + R"(}],
   "children": [{"name": "Template", "active": false, "components": [
     {"type": "SphereCollider", "is_trigger": true}, {"type": "QuestControll"}]}]},
  {"name": "Achievements", "components": [{"type": "AchievementController",
     "newAchievementsPanel": "HUD/NewAchievement", "achievement": )" +
         data.achievements + R"(}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Message", "active": false, "components": [{"type": "Text"}, {"type": "PopupInfo", "label": "HUD/Message"}]},
    {"name": "NewAchievement", "active": false, "components": [{"type": "Text"},
      {"type": "PopupInfo", "label": "HUD/NewAchievement"}]},
    {"name": "Gold", "components": [{"type": "Text"}]},
    {"name": "Box", "components": [{"type": "MissionBox", "task": "HUD/Box/Task", "progress": "HUD/Box/Progress",
      "sliderComplete": "HUD/Box/Bar"}], "children": [
      {"name": "Task", "components": [{"type": "Text"}]}, {"name": "Progress", "components": [{"type": "Text"}]},
      {"name": "Bar", "components": [{"type": "Slider"}]},
      {"name": "GrabTime", "active": false, "components": [{"type": "Text"}]}]},
    {"name": "QuestList"},
    {"name": "EntryTemplate", "active": false, "components": [{"type": "Button"},
      {"type": "QuestGiverUi", "SetActiveQuest": "HUD/EntryTemplate", "task": "HUD/EntryTemplate/Task",
       "progress": "HUD/EntryTemplate/Progress", "sliderComplete": "HUD/EntryTemplate/Bar"}], "children": [
      {"name": "Task", "components": [{"type": "Text"}]}, {"name": "Progress", "components": [{"type": "Text"}]},
      {"name": "Bar", "components": [{"type": "Slider"}]}]},
    {"name": "Offer", "active": false, "components": [{"type": "TaskGiverWindows", "AcceptQuest": "HUD/Offer/Accept",
      "Cancels": ["HUD/Offer/Cancel"], "Description": "HUD/Offer/Description"}], "children": [
      {"name": "Accept", "components": [{"type": "Button"}]}, {"name": "Cancel", "components": [{"type": "Button"}]},
      {"name": "Description", "components": [{"type": "Text"}]}]},
    {"name": "Rows", "children": [)" +
         row(1) + "," + row(2) + "," + row(3) + R"(]},
    )" + win("Win") +
         "," + win("QuestWin") + R"(,
    {"name": "Dead", "active": false, "children": [{"name": "Next", "components": [{"type": "Button"}]}]},
    {"name": "Stick", "components": [{"type": "Joystick"}]}]},
  {"name": "Player", "tag": "Player", "components": [{"type": "CapsuleCollider", "height": 2},
    {"type": "PlayerController"}]}
]})";
}

// A test calls Start first and then drives the level by hand: Enter and Exit stand in for the
// physics, Creature supplies victims for the spawner's events, and Run lets time pass. The
// component pointers and most helpers are of no use before Start has loaded the scene.
class MissionTest : public HudTest {
 protected:
  // The default member initialisers have run before this body, so prefs and log exist here
  // although they are declared at the end of the class. Both are installed before any scene loads,
  // which lets the level's own start-up use the in-memory store and reach the captured log.
  MissionTest() {
    StaticData::UsePreferences(*prefs);
    Log::AddSink(log);
  }
  // The sink list belongs to Log and not to the fixture, so without this the sink of a finished
  // test would stay registered and go on collecting the lines of later tests.
  ~MissionTest() override { Log::RemoveSink(log); }

  // Loads the level as level `mission` of the game: the controller starts it as it is created.
  void Start(int mission, const LevelData& data) {
    // Has to come before LoadScene, since a value set afterwards would miss the start of the
    // level.
    StaticData::MissionLevel = mission;
    LoadScene("game", MissionLevelJson(data));
    level = engine().FindComponent<MainConroller>();
    // A fatal assertion leaves Start but not the test that called it; the pointers below then stay
    // null.
    ASSERT_NE(level, nullptr);
    tasks = engine().FindComponent<TaskController>();
    spawner = engine().FindComponent<BotController>();
    player = engine().FindComponent<PlayerController>();
    quests = engine().FindComponent<TaskGiverController>();
    achievements = engine().FindComponent<AchievementController>();
  }

  // Runs `seconds` of frames, also while the game is paused (the panels run on real time then).
  void Run(double seconds) {
    // Rounding keeps a quotient that falls just short of a whole number, such as 2.9999, from
    // losing a frame. A span shorter than half a frame runs none.
    const long frames = std::lround(seconds / kFrame);
    for (long i = 0; i < frames; ++i) engine().RunFrame(kFrame);
  }

  // A creature of the spawner with these keys; not placed anywhere the physics would see.
  NPCBehaviour& Creature(std::vector<std::string> keys, int reward = 0) {
    // Each call adds another object named "Creature", so a path lookup cannot tell them apart;
    // keep the returned reference. Tests pass its address to OnDeath or OnEated, or put it in the
    // player's Grab.
    NPCBehaviour& npc = engine().CreateObject("Creature").AddComponent<NPCBehaviour>();
    npc.task_key = std::move(keys);
    npc.reward = reward;
    return npc;
  }
  // What the physics reports when the player walks into or out of a trigger.
  template <typename C>
  void Enter(C& trigger) {
    // Calls the handler directly, so neither the player's position nor the state of the trigger's
    // collider matters, and the player does not move. Two calls in a row without Exit are allowed;
    // tests use that to check that nothing is paid twice.
    trigger.OnTriggerEnter(PlayerCollider());
  }
  template <typename C>
  void Exit(C& trigger) {
    trigger.OnTriggerExit(PlayerCollider());
  }
  Collider& PlayerCollider() { return *player->GetObject().GetComponent<CapsuleCollider>(); }

  std::string Text(const std::string& path) { return Find(path).GetComponent<TextWidget>()->text; }
  bool Active(const std::string& path) { return Find(path).ActiveSelf(); }
  // A wrong path records a failure without ending the test, and a new object named "missing" is
  // returned so that the reference stays valid. Inactive objects are found too, which Active
  // depends on when it checks hidden panels.
  Object& Find(const std::string& path) {
    Object* object = engine().FindPath(path);
    if (!object) ADD_FAILURE() << "no object " << path;
    return object ? *object : engine().CreateObject("missing");
  }

  std::unique_ptr<Preferences> prefs = Preferences::InMemory();
  // Kept as a shared_ptr because the same pointer goes to AddSink and later to RemoveSink, while
  // tests read it through Count.
  std::shared_ptr<RingLogSink> log = std::make_shared<RingLogSink>(1 << 14);
  // These pointers do not own anything: the components belong to the loaded scene, and Start fills
  // them in.
  MainConroller* level = nullptr;
  TaskController* tasks = nullptr;
  BotController* spawner = nullptr;
  PlayerController* player = nullptr;
  TaskGiverController* quests = nullptr;
  AchievementController* achievements = nullptr;
};

}  // namespace wh::test
