// The autopilot as a whole program: a run it plays is recorded as input alone (the replay, which runs
// without it, reaches the same end state), a run that ends before the win says why with exit status 4,
// and it refuses to share the run with the console.
#include <gtest/gtest.h>

#include "game_process.h"

namespace wh::e2e {
namespace {

std::vector<std::string> Autoplay(const Scratch& scratch, int level, const std::string& seconds) {
  return {"--headless", "--autoplay", "--scene",   "game",  "--level", std::to_string(level),
          "--dt",       "0.05",       "--seconds", seconds, "--prefs", scratch / "prefs.sqlite",
          "--data",     DataDir()};
}

TEST(AutoplayTest, ItsRunReplaysFromTheRecordedInputAlone) {
  Scratch scratch;
  std::vector<std::string> args = Autoplay(scratch, 9, "300");  // carry prey to the grassland's gate
  args.insert(args.end(), {"--record", scratch / "run.rec"});
  Finished played = RunGame(scratch, args);
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.err.find("WIN"), std::string::npos);
  const std::string recording = ReadFile(scratch / "run.rec");
  for (const char* line : {"[\"stick\",", "[\"key\",\"J\",true]", "[\"key\",\"G\",true]"}) {
    EXPECT_NE(recording.find(line), std::string::npos) << line;
  }
  Finished replayed = RunGame(scratch, {"--replay", scratch / "run.rec", "--data", DataDir()});
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_NE(replayed.err.find("matches the recorded end state"), std::string::npos) << replayed.err;
}

TEST(AutoplayTest, ARunThatEndsBeforeTheWinSaysWhy) {
  Scratch scratch;
  Finished run = RunGame(scratch, Autoplay(scratch, 30, "3"));  // twelve kills do not happen in 3 s
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(run.err.find("autoplay: level 30 not won within 3.0 s of game time"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("WIN"), std::string::npos);
}

TEST(AutoplayTest, ItDoesNotShareTheRunWithTheConsole) {
  Scratch scratch;
  Finished run = RunGame(scratch, {"--headless", "--autoplay", "--automation", "--data", DataDir()});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--autoplay plays by itself"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace wh::e2e
