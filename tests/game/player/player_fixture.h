// A headless level around the player prefab for the player tests: the engine with a seeded generator, a fresh
// in-memory preference store, physics, null audio over the game's clips, the game's animator controllers, the
// HUD pieces the player drives, a sound router, a pool with floating texts and a main level controller.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/prefs/preferences.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/joystick.h"
#include "game/allies/ally.h"
#include "game/core/main_conroller.h"
#include "game/core/mono_pull.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/task_controller.h"
#include "game/player/food.h"
#include "game/player/player_controller.h"
#include "game/register_game.h"
#include "game/spawning/bot_controller.h"
#include "game/ui/popup_info.h"
#include "game/ui/sounder.h"

namespace wh::test {

// Holds the whole headless world of one test. The constructor sets up folders, types and systems
// but no scene; a test first calls StartLevel, which loads the level and fills in player and
// level, and then moves time on with Run or Frames. Helpers that use those two pointers or the
// pool are valid only after that.
class PlayerTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;  // one physics step per frame

  PlayerTest() {
    namespace fs = std::filesystem;
    // Test name and process id keep test processes that run side by side out of each other's
    // folder.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::path(::testing::TempDir()) / ("wh_player_" + test + "_" + std::to_string(getpid()));
    // A folder of the same name may be left from an earlier run whose process id came round again.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenes");
    const fs::path data = fs::path(WH_SOURCE_DIR) / "data";
    for (const char* folder : {"sound", "animators", "prefabs", "sprites", "models"}) {
      // Only links point at the game's data, while scenes is a real folder, so the level written
      // by a test does not land in the source tree.
      fs::create_directory_symlink(data / folder, dir_ / folder);
    }
    // The scene JSON names components by their type, so the types have to be registered before a
    // level is loaded.
    RegisterAllTypes();
    Log::AddSink(log);
    // StaticData is shared by the whole process; a store of its own keeps one test's progress out
    // of the next.
    StaticData::UsePreferences(*prefs);
    // A fixed seed, 7, makes random choices repeat from run to run.
    engine_ = std::make_unique<Engine>(EngineConfig{dir_.string(), 7});
    physics_ = std::make_unique<PhysicsWorld>();
    audio_ = std::make_unique<AudioSystem>(engine_->GetTime(), AudioOutput::Null, dir_ / "sound");
    animation_ = std::make_unique<AnimationSystem>(dir_ / "animators");
    engine_->AddSystem(*physics_);
    engine_->AddSystem(*audio_);
    engine_->AddSystem(*animation_);
  }
  ~PlayerTest() override {
    // The engine goes first, while the systems its objects were using still exist. Left to member
    // order it would go last, since members are destroyed in reverse and it is declared before the
    // systems.
    engine_.reset();
    animation_.reset();
    audio_.reset();
    physics_.reset();
    // The log is shared by the process too, so a sink left in would go on receiving the lines of
    // later tests.
    Log::RemoveSink(log);
    // Removing the tree deletes the links themselves and does not follow them, so the game's data
    // stays.
    std::filesystem::remove_all(dir_);
  }

  // Loads the progress store (fresh: the default profile), runs `setup` to set levels and counts, then loads
  // the level, whose main controller starts the pool and the player as it is created. `extra_objects` are
  // scene objects (each followed by a comma) placed before the player; `player_fields` are field values of
  // the player's controller ({"field": value, ...}) set before it starts.
  void StartLevel(const std::function<void()>& setup, const std::string& extra_objects = "",
                  const Json& player_fields = Json::object()) {
    // The order counts: Init loads the profile, setup then changes it, and the level reads the
    // result as it loads.
    StaticData::Init();
    setup();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the engine reads it.
    std::ofstream(dir_ / "scenes" / "level.json") << LevelJson(extra_objects, player_fields);
    engine_->LoadSceneNow("level");
    // Both pointers belong to the scene just loaded and have to be fetched again after another
    // load.
    player = engine_->FindComponent<PlayerController>();
    level = engine_->FindComponent<MainConroller>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(level, nullptr);
  }
  void StartLevel(const std::string& extra_objects = "") {
    StartLevel([] {}, extra_objects);
  }

  // Runs frames until `seconds` more of game time have passed.
  void Run(double seconds) {
    // The small tolerance absorbs rounding in the summed frame times, so Run(0.1) takes 5 frames
    // and not 6. A time between frames rounds up: Run(0.05) takes 3, or 0.06 seconds. Game time
    // has to be moving, since the loop waits for it.
    const double end = engine_->GetTime().time + seconds;
    while (engine_->GetTime().time < end - 1e-6) engine_->RunFrame(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(kFrame);
  }

  Engine& engine() { return *engine_; }
  Object& Find(const std::string& path) {
    // For objects that must exist; one that may be absent is looked up with engine().FindPath and
    // compared with nullptr.
    Object* object = engine_->FindPath(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
  }
  template <typename T>
  T& Get(const std::string& path) {
    T* component = Find(path).GetComponent<T>();
    EXPECT_NE(component, nullptr) << path;
    return *component;
  }
  PlayerStats& stats() { return player->Stats(); }
  bool Shown(const std::string& path) { return Find(path).ActiveSelf(); }
  size_t Logged(const std::string& text) const { return log->Count(text); }
  size_t LinesEqual(const std::string& text) const {
    size_t n = 0;
    // The comparison adds 1 for a line equal to the text and 0 otherwise, so a longer line that
    // contains it does not count.
    for (const auto& line : log->Since(0)) n += line.text == text;
    return n;
  }
  // Floating texts currently shown, in pool order.
  std::vector<std::string> FloatingTexts() {
    std::vector<std::string> out;
    for (const auto& node : *engine_->FindComponent<MonoPull>()->Entries("Popup")) {
      // An entry can be without an object, and inactive ones are not on screen, so both are passed
      // over.
      if (node.obj && node.obj->ActiveSelf()) out.push_back(node.obj->GetComponent<TextMesh>()->text);
    }
    return out;
  }

  // A food source object standing `forward` units ahead of the origin (inside the reach sensor by default).
  Food& MakeFood(const std::string& name, FoodType type, std::vector<StatValuePair> values,
                 float forward = 1.5f) {
    Object& object = engine_->CreateObject(name);
    // Kept off until the collider and the fields are in place, so code that runs on activation
    // sees the finished food.
    object.SetActive(false);
    object.GetTransform().SetPosition({0, 0.5f, forward});
    object.AddComponent<SphereCollider>().is_trigger = true;
    Food& food = object.AddComponent<Food>();
    food.type_of_food = type;
    food.values = std::move(values);
    object.SetActive(true);
    return food;
  }

  // A creature the way the spawner leaves it once started: alive, not food, with the colliders and body that
  // carrying switches off.
  NPCBehaviour& MakeCreature(const std::string& name, int hp, glm::vec3 at = {0, 0.4f, 2.2f}) {
    Object& object = engine_->CreateObject(name);
    object.SetActive(false);
    object.SetTag("Enemy");
    object.GetTransform().SetPosition(at);
    object.AddComponent<Rigidbody>();
    object.AddComponent<BoxCollider>().size = {0.6f, 0.6f, 0.6f};
    auto& capsule = object.AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 0.8f;
    NPCBehaviour& npc = object.AddComponent<NPCBehaviour>();
    // Maximum and current value are the same, so the creature starts unhurt.
    npc.max_hp = hp;
    npc.SetHP(hp);
    // Living prey is not edible yet, though its values are already filled in.
    npc.enable_to_eat = false;
    npc.isWearable = true;
    npc.values = {{StatType::health, 10}, {StatType::hunger, 30}};
    object.SetActive(true);
    return npc;
  }

  // Pool keys ({"name": key, "children": [template]}, each followed by a comma) added after "Popup".
  std::string extra_pool_keys;
  std::unique_ptr<Preferences> prefs = Preferences::InMemory();
  std::shared_ptr<RingLogSink> log = std::make_shared<RingLogSink>(1 << 16);
  PlayerController* player = nullptr;
  MainConroller* level = nullptr;

 private:
  std::string LevelJson(const std::string& extra_objects, const Json& player_fields) const {
    // Each field becomes one override for PlayerController. The array is dumped as text and its
    // outer brackets are cut off, so "[{a},{b}]" becomes "{a},{b}" and can follow the fixed
    // overrides after a comma; an empty array adds neither text nor comma.
    Json overrides = Json::array();
    for (const auto& [field, value] : player_fields.items()) {
      overrides.push_back({{"component", "PlayerController"}, {"field", field}, {"value", value}});
    }
    // Components find each other by these names and paths, such as HUD/HpBar/Fill, so renaming an
    // object means changing the fields that point at it. The ground box is 1 high and centred at
    // -0.5, which puts its top at 0. The BotController and TaskController sit on the Level object
    // itself, hence both fields name Level. HUD pieces marked inactive start hidden, so Shown is
    // false until game code turns them on.
    return R"({"objects": [
  {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
  {"name": "Level", "components": [
    {"type": "BotController"},
    {"type": "TaskController"},
    {"type": "MainConroller", "player": "Player", "pull": "Pull", "spawn_controller": "Level", "task_controller": "Level",
     "popup": "HUD/Message", "dead_screen": "HUD/DeadScreen", "sleepButton": "HUD/SleepButton",
     "sleepImage": "HUD/SleepImage"}]},
  {"name": "Sounder", "components": [{"type": "Sounder"}]},
  {"name": "Pull", "components": [{"type": "MonoPull"}],
   "children": [)" +
           extra_pool_keys + R"({"name": "Popup", "children": [{"prefab": "popup"}]}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "HpBar", "components": [{"type": "Indicator", "fill": "HUD/HpBar/Fill", "anim": "HUD/HpBar"},
                                    {"type": "Animator", "controller": "hud_indicator"}],
     "children": [{"name": "Fill", "components": [{"type": "Image", "fill_method": "Horizontal"}]}]},
    {"name": "HungerBar", "components": [{"type": "Indicator", "fill": "HUD/HungerBar/Fill", "anim": "HUD/HungerBar"},
                                        {"type": "Animator", "controller": "hud_indicator"}],
     "children": [{"name": "Fill", "components": [{"type": "Image", "fill_method": "Horizontal"}]}]},
    {"name": "EnergyBar", "components": [{"type": "Indicator", "fill": "HUD/EnergyBar/Fill", "anim": "HUD/EnergyBar"},
                                        {"type": "Animator", "controller": "hud_indicator"}],
     "children": [{"name": "Fill", "components": [{"type": "Image", "fill_method": "Horizontal"}]}]},
    {"name": "AttackButton", "components": [
       {"type": "Image"}, {"type": "Button"}, {"type": "CD_Button", "button": "HUD/AttackButton", "fill": "HUD/AttackButton/Fill"}],
     "children": [{"name": "Fill", "components": [{"type": "Image", "enabled": false, "fill_method": "Radial"}]}]},
    {"name": "JumpButton", "components": [
       {"type": "Image"}, {"type": "Button"}, {"type": "CD_Button", "button": "HUD/JumpButton", "fill": "HUD/JumpButton/Fill"}],
     "children": [{"name": "Fill", "components": [{"type": "Image", "enabled": false, "fill_method": "Radial"}]}]},
    {"name": "EatButton", "active": false, "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "AllyButton", "active": false, "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "SleepButton", "active": false, "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "SleepImage", "active": false, "components": [{"type": "Image"}]},
    {"name": "DeadScreen", "active": false, "components": [{"type": "Image"}]},
    {"name": "DamageFlash", "active": false, "components": [
       {"type": "Image"}, {"type": "Animator", "controller": "damage_flash"}, {"type": "DamagePopup", "anim": "HUD/DamageFlash"}]},
    {"name": "Message", "active": false, "components": [{"type": "Text"}, {"type": "PopupInfo", "label": "HUD/Message"}]},
    {"name": "LevelText", "components": [{"type": "Text"}]},
    {"name": "Height", "components": [{"type": "Slider", "min_value": 0, "max_value": 1}, {"type": "HeightSlider", "slider": "HUD/Height"}]},
    {"name": "Stick", "components": [{"type": "Joystick"}]}
  ]},
  )" + extra_objects +
           R"(
  {"prefab": "player", "overrides": [
    {"component": "PlayerController", "field": "hp_indicator", "value": "HUD/HpBar"},
    {"component": "PlayerController", "field": "hunger_indicator", "value": "HUD/HungerBar"},
    {"component": "PlayerController", "field": "energy_indicator", "value": "HUD/EnergyBar"},
    {"component": "PlayerController", "field": "attack_button", "value": "HUD/AttackButton"},
    {"component": "PlayerController", "field": "jump_button", "value": "HUD/JumpButton"},
    {"component": "PlayerController", "field": "btn_eat_image", "value": "HUD/EatButton"},
    {"component": "PlayerController", "field": "btn_ally_image", "value": "HUD/AllyButton"},
    {"component": "PlayerController", "field": "UiLevelText", "value": "HUD/LevelText"},
    {"component": "PlayerController", "field": "damage_popup", "value": "HUD/DamageFlash"},
    {"component": "PlayerController", "field": "playerHeight", "value": "HUD/Height"})" +
           (overrides.empty() ? "" : ", " + overrides.dump().substr(1, overrides.dump().size() - 2)) + R"(
  ]}
]})";
  }

  std::filesystem::path dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<AnimationSystem> animation_;
};

}  // namespace wh::test
