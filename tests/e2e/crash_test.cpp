// The preference store under SIGKILL at random moments of a game the autopilot plays: after every kill the
// file passes SQLite's integrity check and holds the state of a frame no older than the last frame the game
// finished before the kill. Each run starts on a random level (free play too) and now and then moves on to
// the next one. A short run of kills is part of the suite; tests/long/crash_test.sh runs a thousand
// (WH_CRASH_KILLS sets the number, WH_CRASH_SEED the random sequence).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>

#include "game_process.h"

namespace wh::e2e {
namespace {

constexpr const char* kCounterKey = "CrashTest.Frame";  // the frame that wrote it; one write a frame
constexpr double kFrameSeconds = 0.05;  // long frames, so that a run's few hundred frames see some play

int EnvOr(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

// The store as the next start reads it: the result of PRAGMA integrity_check and every row, each value as
// the console's `prefs` shows it (numbers for int and float, strings for text).
struct StoreFile {
  std::string integrity;
  Json values = Json::object();
};

StoreFile ReadStore(const std::string& path) {
  StoreFile out;
  if (!std::filesystem::exists(path)) {  // killed before the first start made it: a fresh store
    out.integrity = "ok";
    return out;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    out.integrity = std::string("cannot open: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    out.integrity += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    switch (sqlite3_column_type(statement, 1)) {
      case SQLITE_INTEGER:
        out.values[key] = sqlite3_column_int64(statement, 1);
        break;
      case SQLITE_FLOAT:
        out.values[key] = sqlite3_column_double(statement, 1);
        break;
      default:
        out.values[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                                      static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
        break;
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return out;
}

// Floats pass through a text reply as the store's float, the file holds them as doubles.
bool SameValues(const Json& stored, const Json& seen) {
  if (stored.size() != seen.size()) return false;
  for (const auto& [key, value] : seen.items()) {
    if (!stored.contains(key)) return false;
    const Json& other = stored[key];
    if (value.is_number_float() || other.is_number_float()) {
      if (!value.is_number() || !other.is_number()) return false;
      double a = value.get<double>(), b = other.get<double>();
      if (std::fabs(a - b) > 1e-6 * std::max(1.0, std::fabs(a))) return false;
    } else if (value != other) {
      return false;
    }
  }
  return true;
}

int64_t CounterOf(const Json& values) {
  return values.contains(kCounterKey) && values[kCounterKey].is_number_integer()
             ? values[kCounterKey].get<int64_t>()
             : 0;
}

// One run of the game under the autopilot: frames are sent ahead, each as "write the frame's counter, one
// frame, show the store", with other keys written and levels switched now and then; the run is killed at a
// random moment and its replies read to the end.
struct KilledRun {
  int64_t last_finished = 0;     // the last frame whose step reply came
  std::map<int64_t, Json> seen;  // the store as the console showed it after each finished frame
  int frames_sent = 0;
};

KilledRun PlayAndKill(const Scratch& scratch, std::mt19937& random, int64_t first_frame) {
  auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const int level = below(31);  // 0 is free play
  GameProcess game(scratch, {"--headless", "--automation", "--autoplay", "--scene", "game", "--level",
                             std::to_string(level), "--dt", std::to_string(kFrameSeconds), "--data",
                             DataDir(), "--prefs", scratch / "prefs.sqlite"});
  KilledRun run;
  run.last_finished = first_frame - 1;
  int frames = 1 + below(600);  // up to 30 s of game time: long enough for a hunt or a win
  run.frames_sent = frames;
  // Killed while starting, loading, playing or writing: anywhere up to about the time the frames take.
  auto kill_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(below(3000));
  int64_t frame = first_frame - 1;
  auto take = [&](const std::string& line) {
    Json reply = Json::parse(line, nullptr, false);
    if (reply.contains("frame") && reply.contains("scene")) run.last_finished = ++frame;  // a step's reply
    if (reply.contains("values") && frame >= first_frame) run.seen[frame] = reply["values"];
  };
  // Reads replies until the kill is due or, with `answered` set, until that frame's reply has come (a few
  // frames ahead at most, so that neither side's pipe fills up); false once the kill is due or the game
  // ended.
  auto read_until = [&](std::optional<int64_t> answered) {
    for (;;) {
      auto now = std::chrono::steady_clock::now();
      if (now >= kill_at) return false;
      if (answered && frame >= *answered) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kill_at - now);
      std::optional<std::string> line = game.ReadLine(std::max(left, std::chrono::milliseconds(1)));
      if (!line) return false;
      take(*line);
    }
  };
  for (int i = 0; i < frames; ++i) {
    const int64_t sent = first_frame + i;
    if (!read_until(sent - 4)) break;
    if (below(4) == 0) {
      std::string text(static_cast<size_t>(below(400)), static_cast<char>('a' + below(26)));
      game.SendLine(
          Json({{"cmd", "prefs_set"}, {"key", "CrashTest.Text" + std::to_string(below(8))}, {"value", text}})
              .dump());
    }
    if (below(400) == 0) game.SendLine(R"({"cmd":"prefs_delete_all"})");
    if (below(150) == 0) {
      game.SendLine(
          R"({"cmd":"call","path":"GameController","component":"MainConroller","method":"NextLevel"})");
    }
    game.SendLine(Json({{"cmd", "prefs_set"}, {"key", kCounterKey}, {"value", sent}}).dump());
    game.SendLine(R"({"cmd":"step","frames":1})");
    game.SendLine(R"({"cmd":"prefs"})");
  }
  read_until(std::nullopt);
  game.Signal(SIGKILL);
  while (std::optional<std::string> line = game.ReadLine()) take(*line);  // written before the kill
  int status = game.Wait();
  EXPECT_TRUE(status == 128 + SIGKILL || status == 0) << "exit " << status << "\n" << game.Stderr();
  return run;
}

TEST(CrashTest, EveryKillLeavesASoundStoreWithTheLastFinishedFrame) {
  const int kills = EnvOr("WH_CRASH_KILLS", 12);
  std::mt19937 random(static_cast<uint32_t>(EnvOr("WH_CRASH_SEED", 1)));
  Scratch scratch;
  const std::string path = scratch / "prefs.sqlite";
  int64_t next_frame = 1;
  int exact = 0, in_flight = 0, game_wrote = 0;
  Json game_keys = Json::object();  // what the game itself keeps in the store, as the last kill left it
  for (int kill = 1; kill <= kills; ++kill) {
    KilledRun run = PlayAndKill(scratch, random, next_frame);
    StoreFile store = ReadStore(path);
    ASSERT_EQ(store.integrity, "ok") << "after kill " << kill;
    const int64_t counter = CounterOf(store.values);
    // The frame the store holds: the last one finished before the kill, or one that was running.
    ASSERT_GE(counter, run.last_finished) << "kill " << kill << " lost a finished frame";
    ASSERT_LT(counter, next_frame + run.frames_sent) << "kill " << kill;
    if (auto it = run.seen.find(counter); it != run.seen.end()) {
      ASSERT_TRUE(SameValues(store.values, it->second))
          << "kill " << kill << ": frame " << counter << " stored " << store.values.dump().substr(0, 400)
          << "\nshown " << it->second.dump().substr(0, 400);
      ++exact;
    } else {
      ++in_flight;  // its frame committed but the kill came before its reply
    }
    Json kept = store.values;
    for (auto it = kept.begin(); it != kept.end();) {
      it = it.key().rfind("CrashTest.", 0) == 0 ? kept.erase(it) : std::next(it);
    }
    if (kept != game_keys) ++game_wrote;
    game_keys = std::move(kept);
    next_frame = std::max(next_frame, counter + 1);
    next_frame = std::max(next_frame, run.last_finished + 1);
    ASSERT_FALSE(std::filesystem::exists(path + ".wildhorn")) << "the store was taken for a foreign one";
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
      ASSERT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos) << "moved aside";
    }
  }
  std::printf(
      "crash test: %d kills, %lld frames; %d stores matched the frame's shown state exactly, %d held a "
      "frame committed just before the kill; the game's own saves changed in %d runs\n",
      kills, static_cast<long long>(next_frame - 1), exact, in_flight, game_wrote);
}

}  // namespace
}  // namespace wh::e2e
