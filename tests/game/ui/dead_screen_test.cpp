/*
 * Follows the player from death to revival through the dead screen. Death shows the panel and
 * stops game time, a click on replay asks the host for a video, and only the host's reward message
 * brings the player back. The host is played by the tests, which read its recorded calls and post
 * its answer.
 */
#include "game/ui/dead_screen.h"

#include "game/player/player_controller.h"
#include "tests/game/core/level_fixture.h"

namespace wh {
namespace {

class DeadScreenTest : public test::LevelTest {
 protected:
  void SetUp() override {
    StartLevel();
    player = engine().FindComponent<PlayerController>();
    replay = engine().FindPath("HUD/Dead/Replay")->GetComponent<Button>();
  }
  // Looked up by path each time, so it also works after the scene has been loaded anew.
  bool PanelShown() { return engine().FindPath("HUD/Dead")->ActiveSelf(); }
  int VideoRequests() {
    int n = 0;
    for (const HostCall& call : engine().GetHost().Calls()) n += call.method == "ShowVideo";
    return n;
  }
  // The host reports a watched video, as it does after a rewarded video.
  void ReportReward() {
    engine().PostHostMessage("ShowADManager", "RewardCallBack", "");
    // The posted message is handled during a frame, which must work even while the time scale is
    // 0.
    engine().RunFrame(kFrame);
  }

  PlayerController* player = nullptr;
  Button* replay = nullptr;
};

TEST_F(DeadScreenTest, EachShowingLeavesOneListenerOnTheReplayButton) {
  // A listener added on each death without removing the last would make the count grow to 2 and 3.
  for (int death = 0; death < 3; ++death) {
    player->Death();
    EXPECT_EQ(replay->onClick.ListenerCount(), 1u);
    player->Revival();
  }
}

TEST_F(DeadScreenTest, ReplayAsksForAVideoAndTheHostsReportRevivesThePlayer) {
  // Low health makes the refill to the maximum visible after the revival.
  player->Stats()[StatType::health] = 3;
  player->Death();
  ASSERT_TRUE(PanelShown());
  ASSERT_EQ(engine().GetTime().time_scale, 0);
  replay->Click();
  EXPECT_EQ(VideoRequests(), 1);
  engine().RunFrame(kFrame);
  EXPECT_TRUE(PanelShown()) << "no revival before the host reports the reward";

  ReportReward();
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(player->Stats()[StatType::health], player->Stats().GetMaxValue(StatType::health));
  EXPECT_EQ(engine().GetTime().time_scale, 1);
  EXPECT_TRUE(engine().FindPath("HUD/Stick")->ActiveSelf());
}

TEST_F(DeadScreenTest, ARewardReportedAfterTheLevelWasLeftRevivesNobody) {
  player->Death();
  replay->Click();
  engine().LoadSceneNow("game");
  // Loading replaced the level's objects, so the player found in SetUp must not be used from here
  // on.
  PlayerController* fresh = engine().FindComponent<PlayerController>();
  fresh->Death();
  ReportReward();
  EXPECT_TRUE(PanelShown()) << "the old panel's callback is dropped; the new death waits for its own replay";
  EXPECT_EQ(engine().GetTime().time_scale, 0);
}

}  // namespace
}  // namespace wh
