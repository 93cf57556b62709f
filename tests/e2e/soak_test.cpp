// Soak: one game process under the autopilot plays level after level at a long frame time (levels 1 to 30,
// then free play, then through the menu to level 1 again), each until it is won or lost or its time is up,
// while its memory, its objects and its log are sampled. Memory stays flat, the object count stays bounded
// and no log line repeats without bound. The suite runs 24 game minutes, half a minute a level at most (past
// the last level, free play and on to level 1 again); tests/long/soak.sh runs 24 hours of game time
// (WH_SOAK_GAME_HOURS, and WH_SOAK_LEVEL_MINUTES for the most a level may take).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

#include "game_process.h"

namespace wh::e2e {
namespace {

constexpr double kFrameSeconds = 0.05;  // the game's own upper range of frame times, for speed
constexpr int kChunkFrames = 300;       // between log reads: 15 s of game time, well inside the log ring

double EnvOr(const char* name, double fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atof(text) : fallback;
}

long RssKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// A log line with its numbers taken out, so that "spawned 3" and "spawned 4" count as the same line.
std::string Shape(const std::string& text) {
  static const std::regex number("-?[0-9]+(\\.[0-9]+)?");
  return std::regex_replace(text, number, "#");
}

struct Sample {
  double game_minutes;
  long rss_kb;
  size_t objects;       // every object the scene and the surviving roots hold
  size_t pool_objects;  // the creature and popup pools (under "Pull")
  size_t log_lines;     // info and error lines since the start
};

TEST(SoakTest, LoopingLevelsKeepsMemoryPoolsAndLogBounded) {
  const double game_hours = EnvOr("WH_SOAK_GAME_HOURS", 0.4);
  const double level_minutes = EnvOr("WH_SOAK_LEVEL_MINUTES", 0.5);
  const int64_t total_frames = static_cast<int64_t>(game_hours * 3600 / kFrameSeconds);
  const int64_t level_frames =
      std::max<int64_t>(kChunkFrames, static_cast<int64_t>(level_minutes * 60 / kFrameSeconds));
  Scratch scratch;
  GameProcess game(scratch,
                   {"--headless", "--automation", "--autoplay", "--scene", "game", "--level", "1", "--dt",
                    std::to_string(kFrameSeconds), "--data", DataDir(), "--prefs", scratch / "prefs.sqlite"});
  std::vector<Sample> samples;
  std::map<std::string, size_t> shapes;  // log line shape -> count
  int64_t log_next = 0;
  size_t log_lines = 0, lost_lines = 0;  // lost: gone from the console's ring before they were read
  int level = 1, levels_played = 1, won = 0, lost = 0, timed_out = 0;
  int64_t level_start = 0;
  const auto start = std::chrono::steady_clock::now();
  const int pid = static_cast<int>(game.Pid());

  for (int64_t frame = 0; frame < total_frames;) {
    game.Ok({{"cmd", "step"}, {"frames", kChunkFrames}});
    frame += kChunkFrames;
    bool ended = false;  // the autopilot won the level (or free play's quest) or lost it
    Json log = game.Ok({{"cmd", "log"}, {"since", log_next}});
    if (log_next > 0 && !log["lines"].empty()) {  // line numbers start at 1
      lost_lines += static_cast<size_t>(log["lines"][0]["n"].get<int64_t>() - log_next);
    }
    // Debug lines are the per-frame channel by design: only the ring and a --debug-log file take them.
    for (const Json& line : log["lines"]) {
      if (line["level"] == "debug") continue;
      const std::string& text = line["text"].get_ref<const std::string&>();
      ++shapes[Shape(text)];
      ++log_lines;
      if (text.rfind("autoplay: level", 0) == 0 && text.find(" won after ") != std::string::npos) {
        ++won, ended = true;
      } else if (text.rfind("autoplay: free play's quest done", 0) == 0) {
        ++won, ended = true;
      } else if (text.rfind("autoplay: the animal died", 0) == 0) {
        ++lost, ended = true;
      }
    }
    log_next = log["next"].get<int64_t>();
    if (!ended && frame - level_start < level_frames) continue;  // the level goes on
    if (!ended) ++timed_out;
    Json tree = game.Ok({{"cmd", "tree"}})["objects"];
    size_t pool = static_cast<size_t>(std::count_if(tree.begin(), tree.end(), [](const Json& object) {
      return object["path"].get<std::string>().rfind("Pull/", 0) == 0;
    }));
    samples.push_back({frame * kFrameSeconds / 60, RssKb(pid), tree.size(), pool, log_lines});
    if (level >= 1 && level < 30) {
      game.Call("GameController", "MainConroller", "NextLevel");
      ++level;
    } else {  // through the menu to free play after the last level, and to level 1 after free play
      game.Call("GameController", "MainConroller", "Menu");
      game.Ok({{"cmd", "step"}, {"frames", 2}});
      level = level == 0 ? 1 : 0;
      game.Call("MenuController", "MenuController", "LoadLevel", Json::array({level}));
    }
    game.Ok({{"cmd", "step"}, {"frames", 2}});
    ++levels_played;
    ASSERT_EQ(game.Ok({{"cmd", "step"}, {"frames", 1}})["scene"], "game");
    level_start = frame;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  game.Send({{"cmd", "quit"}});
  EXPECT_EQ(game.Wait(), 0);
  ASSERT_GE(samples.size(), 4u);
  EXPECT_EQ(lost_lines, 0u) << "lines went unread: sample more often";

  // The first quarter of the run warms up (every pool and cache filled once); the rest must stay near it.
  const size_t warm = std::max<size_t>(1, samples.size() / 4);
  long warm_rss = 0;
  size_t warm_objects = 0, warm_pool = 0;
  for (size_t i = 0; i < warm; ++i) {
    warm_rss = std::max(warm_rss, samples[i].rss_kb);
    warm_objects = std::max(warm_objects, samples[i].objects);
    warm_pool = std::max(warm_pool, samples[i].pool_objects);
  }
  long late_rss = 0;
  size_t late_objects = 0, late_pool = 0;
  for (size_t i = samples.size() - warm; i < samples.size(); ++i) {
    late_rss = std::max(late_rss, samples[i].rss_kb);
    late_objects = std::max(late_objects, samples[i].objects);
    late_pool = std::max(late_pool, samples[i].pool_objects);
  }
  EXPECT_LE(late_rss, warm_rss + std::max(32L * 1024, warm_rss / 10)) << "memory grew";
  EXPECT_LE(late_objects, warm_objects + warm_objects / 2 + 50) << "objects grew";
  EXPECT_LE(late_pool, warm_pool + warm_pool / 2 + 20) << "pools grew";
  // A line may come with each level and with what happens in it, never with each frame.
  const double game_minutes = static_cast<double>(total_frames) * kFrameSeconds / 60;
  const auto [top_shape, top_count] = *std::max_element(
      shapes.begin(), shapes.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_LE(static_cast<double>(top_count), 20.0 * levels_played + 10.0 * game_minutes)
      << "\"" << top_shape << "\" repeats";
  const size_t late_lines = samples.back().log_lines - samples[samples.size() - warm].log_lines;
  const size_t early_lines = samples[warm - 1].log_lines;
  EXPECT_LE(late_lines, 2 * early_lines + 200) << "the log grows faster than at the start";

  std::printf(
      "soak: %.2f h of game time in %.0f s, %d levels (%d won, %d lost, %d out of time); RSS %ld kB after "
      "the first level, %ld kB at the end (max %ld kB in the first quarter, %ld kB in the last); objects "
      "%zu..%zu, pools %zu..%zu; %zu log lines, most often (%zu) \"%s\"\n",
      game_minutes / 60, wall, levels_played, won, lost, timed_out, samples.front().rss_kb,
      samples.back().rss_kb, warm_rss, late_rss, warm_objects, late_objects, warm_pool, late_pool, log_lines,
      top_count, top_shape.substr(0, 80).c_str());
}

}  // namespace
}  // namespace wh::e2e
