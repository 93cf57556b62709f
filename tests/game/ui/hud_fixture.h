// A headless level for the HUD tests: the engine with a seeded random generator, null audio over the
// game's sound clips, the animation system over the game's animator controllers, and every component type
// registered. Its data folder links the game's data and adds a scenes folder the tests write into.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/core/static_data.h"
#include "game/register_game.h"

namespace wh::test {

class HudTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit HudTest(uint32_t seed = 7) {
    namespace fs = std::filesystem;
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::path(::testing::TempDir()) / ("wh_hud_" + test + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenes");
    const fs::path data = fs::path(WH_SOURCE_DIR) / "data";
    for (const char* folder : {"sound", "animators", "prefabs", "sprites"}) {
      fs::create_directory_symlink(data / folder, dir_ / folder);
    }
    RegisterAllTypes();
    engine_ = std::make_unique<Engine>(EngineConfig{dir_.string(), seed});
    audio_ = std::make_unique<AudioSystem>(engine_->GetTime(), AudioOutput::Null, dir_ / "sound");
    animation_ = std::make_unique<AnimationSystem>(dir_ / "animators");
    engine_->AddSystem(*audio_);
    engine_->AddSystem(*animation_);
    StaticData::InitAudio();
  }
  ~HudTest() override {
    engine_.reset();
    animation_.reset();
    audio_.reset();
    std::filesystem::remove_all(dir_);
  }

  Engine& engine() { return *engine_; }

  // Writes <data>/scenes/<name>.json and loads it.
  void LoadScene(const std::string& name, const std::string& json) {
    std::ofstream(dir_ / "scenes" / (name + ".json")) << json;
    engine_->LoadSceneNow(name);
  }

  // Runs frames of `frame` seconds until `seconds` more of game time have passed.
  void Run(double seconds, float frame = kFrame) {
    const double end = engine_->GetTime().time + seconds;
    while (engine_->GetTime().time < end - 1e-6) engine_->RunFrame(frame);
  }

  std::filesystem::path dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<AnimationSystem> animation_;
};

}  // namespace wh::test
