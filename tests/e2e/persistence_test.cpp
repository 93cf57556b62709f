// The preference store across runs of the whole game: what a frame wrote survives a crash right after it,
// and a normal end, or a stop signal, commits what is still pending and runs nothing after the signal.
#include <gtest/gtest.h>
#include <signal.h>

#include "game_process.h"

namespace wh::e2e {
namespace {

class PersistenceTest : public ::testing::Test {
 protected:
  std::vector<std::string> Args() const {
    return {"--headless", "--automation", "--scene", "sandbox",
            "--data",     DataDir(),      "--prefs", scratch / "prefs.sqlite"};
  }
  // The store as a fresh run of the game sees it.
  Json PrefsAfterRestart() {
    GameProcess game(scratch, Args());
    Json values = game.Send({{"cmd", "prefs"}})["values"];
    game.Send({{"cmd", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
    return values;
  }

  Scratch scratch;
};

TEST_F(PersistenceTest, AWriteOneFrameBeforeSigkillIsThereAfterARestart) {
  {
    GameProcess game(scratch, Args());
    EXPECT_EQ(game.Send({{"cmd", "prefs_set"}, {"key", "HigestLevel"}, {"value", 7}})["ok"], true);
    EXPECT_EQ(game.Send({{"cmd", "step"}, {"frames", 1}})["ok"], true);
    // Written after the last frame: like any game write it waits for the end of a frame that never comes.
    EXPECT_EQ(game.Send({{"cmd", "prefs_set"}, {"key", "Unsaved"}, {"value", 1}})["ok"], true);
    game.Signal(SIGKILL);
    EXPECT_EQ(game.Wait(), 128 + SIGKILL);
  }
  EXPECT_EQ(PrefsAfterRestart(), Json::parse(R"({"HigestLevel": 7})"));
}

TEST_F(PersistenceTest, QuitAndStopSignalsCommitPendingWrites) {
  {
    GameProcess game(scratch, Args());
    game.Send({{"cmd", "prefs_set"}, {"key", "GoldCurrent"}, {"value", 30}});
    game.Send({{"cmd", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
  }
  {
    GameProcess game(scratch, Args());
    game.Send({{"cmd", "prefs_set"}, {"key", "PlayerLevel"}, {"value", 2}});
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0);
  }
  EXPECT_EQ(PrefsAfterRestart(), Json::parse(R"({"GoldCurrent": 30, "PlayerLevel": 2})"));
}

TEST_F(PersistenceTest, SigtermEndsALongStepAndNothingBufferedAfterItRuns) {
  {
    GameProcess game(scratch, Args());
    game.Send({{"cmd", "prefs_set"}, {"key", "Before"}, {"value", 1}});
    game.SendLine(R"({"cmd": "step", "frames": 1000000})");
    game.SendLine(R"({"cmd": "prefs_set", "key": "After", "value": 1})");  // waits in the input buffer
    ASSERT_TRUE(game.WaitForStderr("Clock tick 1")) << game.Stderr();      // the step is under way
    game.Signal(SIGTERM);
    std::optional<std::string> reply = game.ReadLine();
    ASSERT_TRUE(reply.has_value()) << "the interrupted step must still answer";
    EXPECT_LT(Json::parse(*reply)["frame"].get<int64_t>(), 1000000) << *reply;
    EXPECT_FALSE(game.ReadLine().has_value()) << "a command ran after the signal";
    EXPECT_EQ(game.Wait(), 0);
  }
  EXPECT_EQ(PrefsAfterRestart(), Json::parse(R"({"Before": 1})"));
}

}  // namespace
}  // namespace wh::e2e
