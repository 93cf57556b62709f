// A headless "game" level around the main level controller, for its tests and those of the panels it
// drives: the HUD fixture's engine, a fresh in-memory preference store and the log captured.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"
#include "game/core/main_conroller.h"
#include "game/core/mono_pull.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/ui/in_game_popup.h"
#include "tests/game/ui/hud_fixture.h"

namespace wh::test {

// A level with what the controller reaches: a spawner and a mission on its own object, the player (facing
// +x at (2, 0, 3)), a pool of floating texts, the sound router, the HUD pieces with the death panel and a
// loading screen.
// "game" is this level and "menu" holds only a loading screen, so navigation can be followed.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Level", "components": [
    {"type": "BotController"}, {"type": "TaskController"},
    {"type": "MainConroller", "player": "Player", "pull": "Pull", "spawn_controller": "Level",
     "task_controller": "Level", "popup": "HUD/Message", "gold": "HUD/Gold", "dead_screen": "HUD/Dead",
     "next": "HUD/Dead/Next", "PlayerLevel": 7, "Experience": 30}]},
  {"name": "Sounder", "components": [{"type": "Sounder"}]},
  {"name": "Pull", "components": [{"type": "MonoPull"}],
   "children": [{"name": "Popup", "children": [{"prefab": "popup"}]}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Message", "active": false, "components": [{"type": "Text"}, {"type": "PopupInfo", "label": "HUD/Message"}]},
    {"name": "Gold", "components": [{"type": "Text"}]},
    {"name": "LevelText", "components": [{"type": "Text"}]},
    {"name": "Dead", "active": false, "components": [{"type": "DeadScreen", "replatButton": "HUD/Dead/Replay"}],
     "children": [{"name": "Replay", "components": [{"type": "Button"}]},
                  {"name": "Next", "components": [{"type": "Button"}]}]},
    {"name": "Stick", "components": [{"type": "Joystick"}]}]},
  {"name": "Player", "position": [2, 0, 3], "rotation": [0, 90, 0],
   "components": [{"type": "PlayerController", "UiLevelText": "HUD/LevelText",
                   "playerAirMotionAudioSource": "Player/AirMotion"}],
   "children": [{"name": "AirMotion", "components": [{"type": "AudioSource", "clip": "wind", "loop": true}]}]},
  {"name": "Loading", "components": [{"type": "Loading", "Back": "Loading/Screen"}],
   "children": [{"name": "Screen", "active": false}]}
]})";

class LevelTest : public HudTest {
 protected:
  LevelTest() {
    StaticData::UsePreferences(*prefs);
    Log::AddSink(log);
    std::ofstream(dir_ / "scenes" / "game.json") << kLevel;
    std::ofstream(dir_ / "scenes" / "menu.json")
        << R"({"objects": [{"name": "Loading", "components": [{"type": "Loading"}]}]})";
  }
  ~LevelTest() override { Log::RemoveSink(log); }

  // Loads "game" with MissionLevel `mission`: the controller starts the level as it is created.
  void StartLevel(int mission = 1) {
    StaticData::MissionLevel = mission;
    engine().LoadSceneNow("game");
    level = engine().FindComponent<MainConroller>();
    ASSERT_NE(level, nullptr);
  }
  // A creature of the level's spawner that is worth `reward`.
  NPCBehaviour& Creature(int reward) {
    NPCBehaviour& npc = engine().CreateObject("Zebra").AddComponent<NPCBehaviour>();
    npc.reward = reward;
    return npc;
  }
  // Floating texts now shown, with where they stand.
  std::vector<InGamePopup*> Shown() {
    std::vector<InGamePopup*> out;
    for (const auto& node : *engine().FindComponent<MonoPull>()->Entries("Popup")) {
      if (node.obj && node.obj->ActiveSelf()) out.push_back(node.obj->GetComponent<InGamePopup>());
    }
    return out;
  }
  int LinesEqualTo(const std::string& text) const {
    int n = 0;
    for (const auto& line : log->Since(0)) n += line.text == text;
    return n;
  }
  std::string Text(const std::string& path) {
    return engine().FindPath(path)->GetComponent<TextWidget>()->text;
  }
  bool StickShown() { return engine().FindPath("HUD/Stick")->ActiveSelf(); }
  bool AirMotionMuted() { return engine().FindPath("Player/AirMotion")->GetComponent<AudioSource>()->mute; }
  std::vector<std::string> HostCalls() {
    std::vector<std::string> out;
    for (const HostCall& call : engine().GetHost().Calls()) out.push_back(call.method);
    return out;
  }
  // Calls a bindable operation by name, as a scene control does.
  void CallBound(const std::string& name) {
    const MethodInfo* method = Registry::Of<MainConroller>().FindMethod(name);
    ASSERT_NE(method, nullptr) << name;
    ASSERT_TRUE(method->bindable) << name;
    method->invoke(*level, Json::array());
  }

  std::unique_ptr<Preferences> prefs = Preferences::InMemory();
  std::shared_ptr<RingLogSink> log = std::make_shared<RingLogSink>(1 << 14);
  MainConroller* level = nullptr;
};

}  // namespace wh::test
