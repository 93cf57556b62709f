// The autopilot as a whole program: a run it plays is recorded as input alone (the replay, which runs
// without it, reaches the same end state), a run that ends before the win says why with exit status 4,
// and under the automation console it plays while the console's steps run.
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

// Under the console the autopilot plays while steps run, its input fed between frames as a device's is (so
// the recorded session replays to the same end state), and a win does not end the run: the console does.
TEST(AutoplayTest, UnderTheConsoleItPlaysWhileStepsRunAndTheConsoleEndsTheRun) {
  Scratch scratch;
  std::vector<std::string> args = {"--headless",
                                   "--automation",
                                   "--autoplay",
                                   "--scene",
                                   "game",
                                   "--level",
                                   "1",
                                   "--dt",
                                   "0.05",
                                   "--prefs",
                                   scratch / "prefs.sqlite",
                                   "--data",
                                   DataDir(),
                                   "--record",
                                   scratch / "run.rec"};
  GameProcess game(scratch, args);
  bool won = false;
  int64_t frame = 0;
  for (int chunk = 0; chunk < 30 && !won; ++chunk) {  // at most 300 s of game time
    Json reply = game.Ok({{"cmd", "step"}, {"seconds", 10}});
    ASSERT_EQ(reply["scene"], "game");
    frame = reply["frame"].get<int64_t>();
    won = game.Stderr().find("autoplay: level 1 won") != std::string::npos;
  }
  ASSERT_TRUE(won) << game.Stderr();
  EXPECT_EQ(game.Ok({{"cmd", "step"}, {"frames", 20}})["frame"], frame + 20)
      << "the run goes on after the win";
  EXPECT_EQ(game.Ok({{"cmd", "prefs"}})["values"]["HigestLevel"], 2) << "the win is saved";
  game.Ok({{"cmd", "quit"}});
  ASSERT_EQ(game.Wait(), 0) << game.Stderr();
  const std::string recording = ReadFile(scratch / "run.rec");
  EXPECT_NE(recording.find("[\"stick\","), std::string::npos) << "its input is recorded";
  Finished replayed = RunGame(scratch, {"--replay", scratch / "run.rec", "--data", DataDir()});
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_NE(replayed.err.find("matches the recorded end state"), std::string::npos) << replayed.err;
}

}  // namespace
}  // namespace wh::e2e
