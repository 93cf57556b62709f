// The common ground of the game's tests: a headless engine with a seeded generator over a data folder, a
// fresh in-memory preference store for the progress, the game's types registered and the log captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "game/core/static_data.h"
#include "game/register_game.h"

namespace wh::testing {

inline constexpr float kFrame = 0.1f;
inline constexpr uint32_t kSeed = 7;

class GameTest : public ::testing::Test {
 protected:
  // The repository's data folder (real sound clips); tests that need their own files use TempDataTest.
  explicit GameTest(const std::string& data_dir = WH_SOURCE_DIR "/data")
      : engine(EngineConfig{data_dir, kSeed}) {
    RegisterGameTypes();
    StaticData::UsePreferences(*prefs);
    Log::AddSink(log);
  }
  ~GameTest() override { Log::RemoveSink(log); }

  void Frames(int n, float seconds = kFrame) {
    for (int i = 0; i < n; ++i) engine.RunFrame(seconds);
  }
  // Lines logged since the fixture was made, in order.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> out;
    for (const auto& line : log->Since(first_line)) out.push_back(line.text);
    return out;
  }

  std::unique_ptr<Preferences> prefs = Preferences::InMemory();
  std::shared_ptr<RingLogSink> log = std::make_shared<RingLogSink>();
  uint64_t first_line = Log::NextLineNumber();
  Engine engine;
};

// A data folder of the test's own (scenes, settings), removed afterwards.
inline std::filesystem::path MakeTempDataDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  auto dir =
      std::filesystem::temp_directory_path() / ("wh_game_test_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "settings");
  return dir;
}

class TempDataTest : public GameTest {
 protected:
  TempDataTest() : TempDataTest(MakeTempDataDir()) {}
  ~TempDataTest() override { std::filesystem::remove_all(dir); }

  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories((dir / relative).parent_path());
    std::ofstream(dir / relative) << text;
  }

  std::filesystem::path dir;

 private:
  explicit TempDataTest(std::filesystem::path made) : GameTest(made.string()), dir(std::move(made)) {}
};

}  // namespace wh::testing
