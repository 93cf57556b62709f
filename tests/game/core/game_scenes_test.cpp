// The game's own scene files, loaded headless with physics, animation, audio and the UI: every reference the
// level controller and the player use is wired, the level starts on the ground, the death panel shows the
// level's tally, and the menu's first level loads through the loading screen.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/ui_system.h"
#include "game/core/main_conroller.h"
#include "game/core/mono_pull.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/task_controller.h"
#include "game/player/food.h"
#include "game/player/interractable_sercher.h"
#include "game/player/player_controller.h"
#include "game/register_game.h"
#include "game/spawning/bot_controller.h"
#include "game/ui/dead_screen.h"
#include "game/ui/popup_info.h"
#include "game/ui/sounder.h"

namespace wh {
namespace {

// Builds a complete engine on the real data folder, with physics, audio, animation and UI
// attached, but with no sound output and with saves held in memory.
class GameScenesTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  GameScenesTest() {
    RegisterAllTypes();
    // StaticData is static, so each test points it at its own empty store before a scene reads
    // gold or levels.
    StaticData::UsePreferences(*prefs);
    Log::AddSink(log);
    engine.AddSystem(physics);
    engine.AddSystem(audio);
    engine.AddSystem(animation);
    engine.AddSystem(ui);
  }
  ~GameScenesTest() override {
    // Shut down here, while the systems still exist: they are declared after the engine, so they
    // are destroyed before it. The sink is removed last and still receives what the shutdown logs.
    engine.Shutdown();
    Log::RemoveSink(log);
  }

  // Steps whole frames until the engine's clock has moved on by the given seconds. The 1e-6 margin
  // keeps rounding in the summed frame times from adding an extra frame.
  void Run(double seconds) {
    const double end = engine.GetTime().time + seconds;
    while (engine.GetTime().time < end - 1e-6) engine.RunFrame(kFrame);
  }
  Object& Find(const std::string& path) {
    Object* object = engine.FindPath(path);
    if (!object) ADD_FAILURE() << "no object " << path;
    // A missing path has already failed the test; the substitute object only keeps the returned
    // reference valid.
    return object ? *object : engine.CreateObject("missing");
  }

  std::vector<std::string> ErrorLines() const {
    std::vector<std::string> out;
    // Reads from the first line the sink holds, so errors from loading a scene are included.
    for (const auto& line : log->Since(0)) {
      if (line.level == LogLevel::Error) out.push_back(line.text);
    }
    return out;
  }

  const std::string data = WH_SOURCE_DIR "/data";
  std::unique_ptr<Preferences> prefs = Preferences::InMemory();
  // Room for 16384 entries, so that errors from early in a test are not pushed out before
  // ErrorLines() looks for them.
  std::shared_ptr<RingLogSink> log = std::make_shared<RingLogSink>(1 << 14);
  // The fixed seed makes the level's random choices repeat from run to run.
  Engine engine{EngineConfig{data, 7}};
  PhysicsWorld physics;
  AudioSystem audio{engine.GetTime(), AudioOutput::Null, data + "/sound"};
  AnimationSystem animation{data + "/animators"};
  UiSystem ui{engine};
};

TEST_F(GameScenesTest, TheLevelLoadsWithEveryReferenceOfTheControllerAndThePlayerWired) {
  engine.LoadSceneNow("game");
  MainConroller* level = MainConroller::Instance();
  ASSERT_NE(level, nullptr);
  // A null reference anywhere in this chain fails the check, but the message does not tell which
  // one.
  EXPECT_TRUE(level->player && level->pull && level->spawn_controller && level->task_controller &&
              level->popup && level->gold && level->dead_screen && level->next && level->sleepButton &&
              level->sleepImage);
  // The starting gold when the store is empty.
  EXPECT_EQ(level->gold->text, "200");
  EXPECT_EQ(level->pull.Get(), MonoPull::Instance.Get());
  EXPECT_NE(level->pull->Get("Popup"), nullptr);
  EXPECT_TRUE(Sounder::Instance);
  // The panel is wired but hidden until the player dies.
  EXPECT_FALSE(level->dead_screen->ActiveSelf());
  EXPECT_TRUE(level->dead_screen->GetComponent<DeadScreen>()->replatButton);

  PlayerController* player = level->player.Get();
  EXPECT_EQ(player, PlayerController::Instance());
  EXPECT_EQ(player->GetObject().Layer(), 0);
  EXPECT_TRUE(player->hp_indicator && player->hunger_indicator && player->energy_indicator &&
              player->attack_button && player->jump_button && player->btn_eat_image &&
              player->btn_ally_image && player->UiLevelText && player->damage_popup && player->inter_serch &&
              player->camera && player->anim);
  EXPECT_EQ(player->UiLevelText->text, "1");
  EXPECT_EQ(player->attack_button->time, player->attack_cd)
      << "the cool-down buttons were given their lengths";
  EXPECT_GT(player->attack_cd, 0);
  EXPECT_EQ(Find("Terrain").Layer(), 12);
  EXPECT_NE(engine.FindComponent<Joystick>(), nullptr);
  // Comparing with an empty list prints the offending lines when the load has logged errors.
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(GameScenesTest, EveryKindOfFoodIsInTheLevel) {
  engine.LoadSceneNow("game");
  bool kinds[4] = {};
  for (Food* food : engine.FindComponents<Food>()) {
    // The enum value is the index, so the array needs one slot for each kind of food.
    kinds[static_cast<int>(food->TypeOfFood())] = true;
    EXPECT_FALSE(food->values.empty()) << food->Name();
  }
  for (bool found : kinds) EXPECT_TRUE(found);
}

TEST_F(GameScenesTest, ThePlayerStandsOnTheGroundAndTheButtonsWork) {
  engine.LoadSceneNow("game");
  PlayerController* player = PlayerController::Instance();
  // Read before the first physics step, so any sinking, falling or sliding shows as a difference.
  const glm::vec3 start = player->position();
  Run(2);
  EXPECT_TRUE(player->IsGrounded());
  EXPECT_NEAR(player->position().y, start.y, 0.1) << "neither sinking into the terrain nor falling";
  EXPECT_NEAR(player->position().x, start.x, 0.01);
  EXPECT_NEAR(player->position().z, start.z, 0.01);

  // Read just before the click, since two seconds of play may have changed it. One attack costs 5
  // energy.
  const int energy = player->Stats()[StatType::energy];
  EXPECT_TRUE(ui.Click(Find("HUD/Attack")));
  EXPECT_EQ(player->Stats()[StatType::energy], energy - 5);
  EXPECT_FALSE(ui.Click(Find("HUD/Attack"))) << "cooling down";
}

TEST_F(GameScenesTest, TheDeathPanelShowsWhatTheLevelCountedSoFar) {
  engine.LoadSceneNow("game");
  Run(0.5);
  MainConroller* level = MainConroller::Instance();
  // Any creature will do: the events are raised directly, without a fight.
  NPCBehaviour* creature = engine.FindComponent<NPCBehaviour>(true);
  ASSERT_TRUE(level && level->spawn_controller && creature);
  // Taken before the kills, so the expected tally uses the gold actually gained and does not
  // depend on the reward for one creature.
  const int gold = StaticData::GoldCurrent;
  level->spawn_controller->OnDeath.Raise(creature);
  level->spawn_controller->OnDeath.Raise(creature);
  level->spawn_controller->OnEated.Raise(creature);
  // Opens the panel. The counts it shows must come from the events raised above: two deaths and
  // one meal.
  level->player->Death();
  const std::string tally = Find("HUD/DeadScreen/Tally").GetComponent<TextWidget>()->text;
  EXPECT_TRUE(Find("HUD/DeadScreen").ActiveSelf());
  EXPECT_EQ(tally, fmt::format("击杀 2   进食 1   金币 +{}", StaticData::GoldCurrent - gold));
  EXPECT_GT(StaticData::GoldCurrent, gold) << "the kills paid";
}

TEST_F(GameScenesTest, TheMenusFirstLevelLoadsTheLevelThroughTheLoadingScreen) {
  engine.LoadSceneNow("menu");
  EXPECT_TRUE(ui.Click(Find("StartScreen/Play")));
  EXPECT_TRUE(ui.Click(Find("Menu/Play")));
  // The last of three clicks, each on a control that the one before has opened: start screen,
  // menu, then level 1 in the first block.
  EXPECT_TRUE(ui.Click(Find("LevelSelect/Levels/Block_1/1")));
  // The loading screen is up as soon as the click returns; the level itself becomes active in the
  // next frame.
  EXPECT_TRUE(Find("LoadingScreen").ActiveSelf());
  engine.RunFrame(kFrame);
  EXPECT_EQ(engine.ActiveScene().Name(), "game");
  EXPECT_NE(MainConroller::Instance(), nullptr);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(GameScenesTest, BothScenesTellThePlayerOnceWhenProgressCannotBeSaved) {
  auto notice_shown = [this] { return Find("SaveNotice/Window").ActiveInHierarchy(); };
  engine.LoadSceneNow("menu");
  Run(kFrame);
  EXPECT_FALSE(notice_shown()) << "the store saves";

  // The process id keeps test runs at the same time from sharing the folder.
  const std::string folder =
      std::filesystem::temp_directory_path() / ("wh_notice_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);  // a folder where the store file should be
  // Opening still returns a usable store; the problem shows only through CannotSave().
  std::unique_ptr<Preferences> unsaved = Preferences::OpenFile(folder);
  ASSERT_TRUE(unsaved->CannotSave());
  StaticData::UsePreferences(*unsaved);
  // The notice is not closed between the two scenes, so both must show it.
  for (const char* scene : {"menu", "game"}) {
    SCOPED_TRACE(scene);
    engine.LoadSceneNow(scene);
    Run(kFrame);
    EXPECT_TRUE(notice_shown());
    TextWidget* body = Find("SaveNotice/Window/Box/Body").GetComponent<TextWidget>();
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->text.find("本次游戏的进度不会被保存"), std::string::npos) << body->text;
  }
  EXPECT_TRUE(ui.Click(Find("SaveNotice/Window/Box/Close")));
  EXPECT_FALSE(notice_shown());
  // The store still cannot save, so the notice stays away only because closing it is remembered
  // across scene loads.
  engine.LoadSceneNow("menu");
  Run(kFrame);
  EXPECT_FALSE(notice_shown()) << "closed once, it stays closed for the run";

  // The local store is destroyed when the test ends, so StaticData is pointed back at the
  // fixture's store first.
  StaticData::UsePreferences(*prefs);
  // The fixture's destructor calls Shutdown again, so a second call must do no harm.
  engine.Shutdown();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace wh
