// A windowed run's frames are as long as the time that really passed, each different; recorded, it replays
// headless, and again in a window, to the same end state.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "engine/core/type_registry.h"
#include "tests/e2e/game_process.h"

namespace wh::e2e {
namespace {

TEST(ReplayWindow, AWindowedRunWithUnevenFramesReplaysTheSame) {
  Scratch scratch;
  const std::string recording = scratch / "window.rec";
  Finished recorded = RunGame(scratch, {"--scene", "game", "--frames", "90", "--data", DataDir(), "--prefs",
                                        scratch / "prefs.sqlite", "--record", recording});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  ASSERT_EQ(recorded.err.find("running headless"), std::string::npos) << "this test needs a window";

  std::set<double> lengths;
  int64_t frames = 0;
  std::istringstream lines(ReadFile(recording));
  for (std::string line; std::getline(lines, line);) {
    Json entry = Json::parse(line);
    if (entry.is_array() && entry[0] == "frames") {
      frames += entry[1].get<int64_t>();
      lengths.insert(entry[2].get<double>());
    }
  }
  EXPECT_EQ(frames, 90);
  EXPECT_GT(lengths.size(), 2u) << "a window's frames differ in length";

  for (const std::vector<std::string>& how :
       {std::vector<std::string>{}, std::vector<std::string>{"--window"}}) {
    std::vector<std::string> args = {"--replay", recording, "--data", DataDir()};
    args.insert(args.end(), how.begin(), how.end());
    Finished replay = RunGame(scratch, args);
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.err.find("matches the recorded end state"), std::string::npos) << replay.err;
  }
}

}  // namespace
}  // namespace wh::e2e
