/*
 * Checks that log lines reach the sinks added to the shared Log: a ring that keeps the newest
 * lines in memory and a file that rotates at a size cap. Each test removes its sink again, because
 * Log outlives the test. Formatting an object's path is covered as well.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/object_path_format.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

TEST(Logging, RingKeepsTheNewestLinesWithTheirNumbers) {
  auto ring = std::make_shared<RingLogSink>(3);
  Log::AddSink(ring);
  uint64_t first = Log::NextLineNumber();
  for (int i = 0; i < 5; ++i) Log::Info("line {}", i);
  Log::Error("bad {}", "thing");
  Log::RemoveSink(ring);

  auto lines = ring->Since(0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "line 3");
  // Six lines were logged, numbered first to first + 5. A ring of three keeps the last three, so
  // the oldest left is first + 3.
  EXPECT_EQ(lines[0].n, first + 3);
  EXPECT_EQ(lines[2].text, "bad thing");
  EXPECT_EQ(lines[2].level, LogLevel::Error);
  // Since includes the number it is given: first + 5 is the newest line, and that one is returned.
  EXPECT_EQ(ring->Since(first + 5).size(), 1u);
  Log::Info("not seen");
  EXPECT_FALSE(ring->Contains("not seen"));
}

TEST(Logging, PathOfWritesTheSamePathAsObjectPath) {
  Engine engine;
  Object& root = engine.CreateObject("Level");
  Object& middle = engine.CreateObject("Herd 2", &root);
  Object& leaf = engine.CreateObject("Zebra", &middle);
  for (const Object* o : {&root, &middle, &leaf}) {
    EXPECT_EQ(fmt::format("at {}!", PathOf{*o}), "at " + o->Path() + "!");
  }
  EXPECT_EQ(fmt::format("{}", PathOf{leaf}), "Level/Herd 2/Zebra");
}

TEST(Logging, FileRotatesAtItsSizeCap) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("wh_log_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = (dir / "game.log").string();
  {
    auto file = std::make_shared<FileLogSink>(path, 1000);
    ASSERT_TRUE(file->IsOpen());
    Log::AddSink(file);
    // At 37 characters of text each, 100 lines make at least 3700 bytes, well past the cap of
    // 1000, so the file has to rotate.
    for (int i = 0; i < 100; ++i) Log::Info("a line of about forty characters {:04}", i);
    Log::RemoveSink(file);
  }
  EXPECT_TRUE(fs::exists(path + ".1"));
  EXPECT_LE(fs::file_size(path), 1000u);
  EXPECT_LE(fs::file_size(path + ".1"), 1000u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wh
