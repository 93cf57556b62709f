/*
 * Checks that TimeGame calls the host's "Time" once for each TargetTime seconds of unpaused play
 * and that a single timer lives on across scene loads. Play() turns seconds into frames of 0.1 s,
 * and TimeCalls() counts the requests recorded so far.
 */
#include "game/bridge/time_game.h"

#include "../game_test.h"

namespace wh::testing {
namespace {

class TimeGameTest : public TempDataTest {
 protected:
  TimeGameTest() {
    Write("settings/host_bridge.json",
          R"({"mail_domain": "@mail.test", "test_value": "-1", "time_interval": 60})");
    Write("scenes/next.json", R"({"objects": [{"name": "Timer2", "components": [{"type": "TimeGame"}]}]})");
  }
  size_t TimeCalls() {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const HostCall& c : engine.GetHost().Calls()) n += c.method == "Time";
    return n;
  }
  // Seconds of play in frames of 0.1 s.
  void Play(double seconds) { Frames(static_cast<int>(seconds * 10 + 0.5)); }
};

TEST_F(TimeGameTest, AsksOncePerIntervalOfUnpausedPlay) {
  TimeGame& timer = engine.CreateObject("Timer").AddComponent<TimeGame>();
  EXPECT_EQ(timer.TargetTime, 60.0f) << "from the settings";
  Play(59.5);
  EXPECT_EQ(TimeCalls(), 0u);
  Play(1);
  EXPECT_EQ(TimeCalls(), 1u);
  engine.GetTime().time_scale = 0;
  Play(200);
  EXPECT_EQ(TimeCalls(), 1u) << "paused time does not count";
  engine.GetTime().time_scale = 1;
  // 60.5 s have counted so far; 59 more make 119.5, just short of the second request. The next 61
  // reach 180.5 and pass both 120 and 180, giving three in all.
  Play(59);
  EXPECT_EQ(TimeCalls(), 1u);
  Play(61);
  EXPECT_EQ(TimeCalls(), 3u);
  EXPECT_NEAR(timer.timee, engine.GetTime().fixed_time, 1e-3);
}

TEST_F(TimeGameTest, OneTimerForTheProgramAcrossSceneLoads) {
  TimeGame& timer = engine.CreateObject("Timer").AddComponent<TimeGame>();
  engine.LoadScene("next");
  Frames(2);
  EXPECT_EQ(engine.ActiveScene().Name(), "next");
  EXPECT_EQ(TimeGame::instance.Get(), &timer);
  EXPECT_EQ(engine.FindByName("Timer2"), nullptr) << "the new scene's duplicate removed itself";
  EXPECT_EQ(engine.FindComponents<TimeGame>().size(), 1u);
}

TEST_F(TimeGameTest, TheSceneSetsTheInterval) {
  Write("scenes/timed.json",
        R"({"objects": [{"name": "Timer", "components": [{"type": "TimeGame", "TargetTime": 5}]}]})");
  engine.LoadSceneNow("timed");
  Play(12);
  // Requests fall at about 5 s and 10 s; the third would need 15 s.
  EXPECT_EQ(TimeCalls(), 2u);
}

}  // namespace
}  // namespace wh::testing
