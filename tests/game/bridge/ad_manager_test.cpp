/*
 * Exercises the ADManager singleton against the engine's recording host: an operation becomes one
 * HostCall and, for most of them, a log line. SetAction also puts a callback into the static list
 * RewardCallBackScripts::MyRewardCallBack and asks the host for a video; the callback then waits
 * there. A RewardCallBack message posted to the object ShowADManager runs the waiting callbacks
 * during the next frame. Because the list is static and outlives each engine, the fixture empties
 * it before and after a test. The last tests cover the two time conversions, which need no engine
 * but do depend on the process's time zone.
 */
#include "game/bridge/ad_manager.h"

#include <cstdlib>
#include <ctime>
#include <functional>

#include "../game_test.h"
#include "engine/core/type_registry.h"
#include "game/bridge/reward_call_back_scripts.h"
#include "game/core/mono_pull.h"

namespace wh::testing {
namespace {

class ADManagerTest : public TempDataTest {
 protected:
  ADManagerTest() {
    // A callback left over from another test would run on this test's first report, through
    // references to locals that no longer exist.
    RewardCallBackScripts::MyRewardCallBack.clear();
    // The second scene holds no ADManager, so an instance found after loading it must have been
    // carried over.
    Write("scenes/next.json", R"({"objects": [{"name": "Plain"}]})");
  }
  ~ADManagerTest() override { RewardCallBackScripts::MyRewardCallBack.clear(); }

  const std::vector<HostCall>& Calls() { return engine.GetHost().Calls(); }
  // The host's reward report, delivered like any host message.
  void Report() {
    // The message finds its target by object name and method name, and the frame that follows
    // delivers it.
    engine.PostHostMessage("ShowADManager", "RewardCallBack", "");
    Frames(1);
  }
};

TEST_F(ADManagerTest, TheInstanceIsMadeOnFirstUseAndKeptAcrossSceneLoads) {
  ADManager& first = ADManager::instance();
  EXPECT_EQ(first.GetObject().Name(), "ShowADManager");
  EXPECT_EQ(&ADManager::instance(), &first);
  engine.LoadScene("next");
  Frames(1);
  EXPECT_EQ(engine.ActiveScene().Name(), "next");
  EXPECT_EQ(&ADManager::instance(), &first);
  EXPECT_EQ(engine.FindByName("ShowADManager"), &first.GetObject());
  Frames(2);
  // One creation line after the load and three frames shows that no second instance was made and
  // thrown away.
  EXPECT_EQ(log->Count("不可删除单例广告类生成完毕"), 1u);
}

// One row of the table below. The host's method can differ from the C++ one: ExitGame calls "Exit"
// and SetAction calls "ShowVideo".
struct FixedCall {
  const char* name;
  std::function<void(ADManager&)> call;
  const char* host_method;
  const char* logged;  // null: nothing
};

class ADManagerCalls : public ADManagerTest, public ::testing::WithParamInterface<FixedCall> {};

TEST_P(ADManagerCalls, CallTheHostMethodWithoutArgumentsThenLog) {
  ADManager& ads = ADManager::instance();
  // Taken after instance(), so the line logged when the instance is created is not counted among
  // those of the call.
  uint64_t line = Log::NextLineNumber();
  GetParam().call(ads);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].method, GetParam().host_method);
  EXPECT_TRUE(Calls()[0].args.empty());
  std::vector<std::string> lines;
  for (const auto& l : log->Since(line)) lines.push_back(l.text);
  // The desktop host logs each call itself first.
  ASSERT_FALSE(lines.empty());
  // rfind with position 0 can match only at the start, which makes this a prefix test; the rest of
  // the host's line is left open.
  EXPECT_EQ(lines[0].rfind("host call " + std::string(GetParam().host_method), 0), 0u) << lines[0];
  if (GetParam().logged) {
    // lines[0] stands on both sides, so this checks that exactly one more line follows and that it
    // has the expected text.
    EXPECT_EQ(lines, (std::vector<std::string>{lines[0], GetParam().logged}));
  } else {
    EXPECT_EQ(lines.size(), 1u);
  }
}

// The member function pointers convert to std::function with the ADManager as first argument;
// SetAction needs a lambda because it also takes a callback.
INSTANTIATE_TEST_SUITE_P(
    Bridge, ADManagerCalls,
    ::testing::Values(
        FixedCall{"ShowYS", &ADManager::ShowYS, "ShowYS", "原生调用成功"},
        FixedCall{"ShowPause", &ADManager::ShowPause, "ShowPause", "ShowPause调用成功"},
        FixedCall{"ShowStartGame", &ADManager::ShowStartGame, "ShowStartGame", "ShowStartGame调用成功"},
        FixedCall{"ShowDie", &ADManager::ShowDie, "ShowDie", "ShowDie调用成功"},
        FixedCall{"ShowCtrl", &ADManager::ShowCtrl, "ShowCtrl", "ShowCtrl调用成功"},
        FixedCall{"CleanPackageData", &ADManager::CleanPackageData, "CleanPackageData", nullptr},
        FixedCall{"ExitGame", &ADManager::ExitGame, "Exit", "退出游戏调用成功"},
        FixedCall{"SetAction", [](ADManager& a) { a.SetAction([] {}); }, "ShowVideo",
                  "ShowVideo激励调用成功"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ADManagerTest, ControlsAndTheConsoleCanCallTheBoundOperations) {
  const TypeInfo& type = Registry::Of<ADManager>();
  for (const char* name :
       {"ShowYS", "ShowPause", "ShowStartGame", "ShowDie", "ShowCtrl", "CleanPackageData", "ExitGame"}) {
    const MethodInfo* method = type.FindMethod(name);
    ASSERT_NE(method, nullptr) << name;
    EXPECT_TRUE(method->bindable) << name;
  }
  // The operations take no arguments, hence the empty array.
  type.FindMethod("ShowCtrl")->invoke(ADManager::instance(), Json::array());
  EXPECT_EQ(Calls().back().method, "ShowCtrl");
  // Report() reaches this method by host message, so it is checked for receivable, not for
  // bindable.
  const MethodInfo* reward = type.FindMethod("RewardCallBack");
  ASSERT_NE(reward, nullptr);
  EXPECT_TRUE(reward->receivable);
}

TEST_F(ADManagerTest, GeneralFormsPassTheirArgument) {
  ADManager& ads = ADManager::instance();
  ads.ShowAD("Native");
  ads.ShowAD("Banner", "top");
  ads.ShowVideo("Reward", "a", "b");
  // Of the three texts after the method name only the last, "coins", reaches the host.
  ads.ShowVideo("Reward2", "a", "b", "coins");
  ASSERT_EQ(Calls().size(), 4u);
  EXPECT_EQ(Calls()[0].method, "Native");
  EXPECT_TRUE(Calls()[0].args.empty());
  EXPECT_EQ(Calls()[1].args, (std::vector<std::string>{"top"}));
  EXPECT_TRUE(Calls()[2].args.empty()) << "the three-text form passes nothing";
  EXPECT_EQ(Calls()[3].args, (std::vector<std::string>{"coins"}));
  std::vector<std::string> lines = LogLines();
  // Compares whole lines, so the host's own "host call Native" line does not count as "Native"
  // being logged.
  auto logged = [&](const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  };
  EXPECT_TRUE(logged("Banner"));
  EXPECT_TRUE(logged("Reward激励调用成功"));
  EXPECT_TRUE(logged("Reward2激励调用成功"));
  EXPECT_FALSE(logged("Native"));
}

TEST_F(ADManagerTest, OneReportRunsEveryPendingCallbackOnceInOrder) {
  std::vector<int> ran;
  ADManager::instance().SetAction([&] { ran.push_back(1); });
  ADManager::instance().SetAction([&] { ran.push_back(2); });
  Frames(1);
  EXPECT_TRUE(ran.empty()) << "nothing runs before the host reports";
  Report();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  // The first report must have emptied the list; otherwise this one would give {1, 2, 1, 2}.
  Report();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_FALSE(log->Contains("dropped"));
}

TEST_F(ADManagerTest, AReportWithNothingPendingDoesNothing) {
  // Creates the object that the report is addressed to.
  ADManager::instance();
  Report();
  EXPECT_TRUE(RewardCallBackScripts::MyRewardCallBack.empty());
  EXPECT_FALSE(log->Contains("dropped"));
  EXPECT_FALSE(log->Contains("refused"));
}

TEST_F(ADManagerTest, PendingCallbacksWaitAcrossSceneLoads) {
  int ran = 0;
  ADManager::instance().SetAction([&] { ++ran; });
  engine.LoadScene("next");
  Frames(1);
  Report();
  EXPECT_EQ(ran, 1);
}

TEST_F(ADManagerTest, ACallbackWhoseOwnerIsGoneIsDropped) {
  Object& panel = engine.CreateObject("DeathPanel");
  Component& owner = panel.AddComponent<MonoPull>();  // any component stands for the owner
  int kept = 0, dropped = 0;
  // The second argument ties the callback to a component. The callback added next has no owner and
  // must still run, so a dead entry may not stop the rest of the list.
  ADManager::instance().SetAction([&] { ++dropped; }, &owner);
  ADManager::instance().SetAction([&] { ++kept; });
  engine.DestroyImmediate(panel);
  Report();
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(kept, 1);
}

TEST_F(ADManagerTest, ACallbackAddedWhileTheReportRunsWaitsForTheNextOne) {
  int second = 0;
  // The outer callback adds to the list while the report is working through it. Only the entries
  // present when the report began may run, so second stays 0 until the next report.
  ADManager::instance().SetAction([&] { ADManager::instance().SetAction([&] { ++second; }); });
  Report();
  EXPECT_EQ(second, 0);
  Report();
  EXPECT_EQ(second, 1);
}

// A host that cannot run anything (no activity, a missing method, an error on its side).
class BrokenHost : public Host {
 protected:
  // Covers both ways a delivery can fail: an exception for ShowVideo and a false result for
  // everything else.
  bool Deliver(const HostCall& call) override {
    if (call.method == "ShowVideo") throw std::runtime_error("host error");
    return false;
  }
};

TEST_F(ADManagerTest, FailedHostCallsAreSwallowedAndStillRecorded) {
  // Replaced before the first call, because Calls() reads the record of the current host.
  engine.SetHost(std::make_unique<BrokenHost>());
  ADManager& ads = ADManager::instance();
  ads.ShowPause();
  int ran = 0;
  ads.SetAction([&] { ++ran; });
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_TRUE(Calls()[0].failed);
  EXPECT_TRUE(Calls()[1].failed);
  EXPECT_TRUE(log->Contains("ShowPause调用成功"));
  EXPECT_TRUE(log->Contains("ShowVideo激励调用成功"));
  // A failed ShowVideo does not withdraw its callback, so a later report still runs it.
  EXPECT_EQ(RewardCallBackScripts::MyRewardCallBack.size(), 1u) << "the revive waits for a report";
  Report();
  EXPECT_EQ(ran, 1);
}

// Runs with the process's time zone set to a POSIX rule, restored afterwards.
class TimeZone {
 public:
  explicit TimeZone(const char* rule) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    if (had_) old_ = old;
    setenv("TZ", rule, 1);
    // Makes the C library read the changed TZ.
    tzset();
  }
  ~TimeZone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

using namespace std::chrono;
using Ticks = ADManager::Ticks;

TEST(ADManagerTime, TimeStampCountsFromEightOClockOnTheFirstDayRoundingHalfToEven) {
  const local_days day = local_days{year{1970} / January / 1};
  // Halves go to the even second: 0.5 s gives 0, while 1.5 s and 2.5 s both give 2; 2.501 s is
  // past the half and gives 3. Midnight lies 8 * 3600 = 28800 s before the zero point. The year
  // 2100 is more than 4.1 billion seconds after 1970, beyond int32_t, so the result stops at
  // INT32_MAX.
  const std::pair<ADManager::LocalTime, int32_t> cases[] = {
      {day + hours{8}, 0},
      {day + days{1} + hours{8}, 86400},
      {day, -28800},
      {day + hours{8} + milliseconds{500}, 0},
      {day + hours{8} + milliseconds{1500}, 2},
      {day + hours{8} + milliseconds{2500}, 2},
      {day + hours{8} + milliseconds{2501}, 3},
      {local_days{year{2024} / March / 1} + hours{8}, 1709251200},
      {local_days{year{2100} / January / 1}, INT32_MAX},
  };
  for (auto [time, want] : cases) {
    EXPECT_EQ(ADManager::GetTimeStamp(time), want) << time.time_since_epoch().count();
  }
}

TEST(ADManagerTime, DateTimeIsTheEpochOnTheLocalClockPlusTheSeconds) {
  // POSIX rules count hours west of Greenwich, so "CST-8" is UTC+8 and second 0 reads 08:00.
  TimeZone zone("CST-8");
  const local_days day = local_days{year{1970} / January / 1};
  EXPECT_EQ(ADManager::GetDateTime(int64_t{0}), day + hours{8});
  EXPECT_EQ(ADManager::GetDateTime(int64_t{90}), day + hours{8} + seconds{90});
  EXPECT_EQ(ADManager::GetDateTime(std::string("86400")), ADManager::LocalTime(day + days{1} + hours{8}));
  // GetTimeStamp subtracts a fixed 8 hours and GetDateTime adds the zone's offset; the two cancel
  // only where that offset is 8 hours.
  EXPECT_EQ(ADManager::GetTimeStamp(ADManager::GetDateTime(int64_t{1234567})), 1234567)
      << "on a UTC+8 device the two utilities are inverse";
  // Destroyed before zone, so it puts back "CST-8" first and zone then restores the original
  // setting.
  TimeZone utc("UTC0");
  EXPECT_EQ(ADManager::GetDateTime(int64_t{0}), day);
}

TEST(ADManagerTime, DateTimeTextMustBeAWholeNumberThatFits) {
  TimeZone zone("UTC0");
  // The last number fits int64_t and is still refused, so the limit is lower than that of the
  // parsed type.
  for (const char* bad : {"", "12a", "1.5", " 7", "99999999999999999999", "922337203686"}) {
    EXPECT_FALSE(ADManager::GetDateTime(std::string(bad))) << bad;
  }
  // Negative seconds are valid: one minute before the epoch is 23:59 on the day before.
  EXPECT_EQ(ADManager::GetDateTime(std::string("-60")),
            ADManager::LocalTime(local_days{year{1969} / December / 31} + hours{23} + minutes{59}));
}

}  // namespace
}  // namespace wh::testing
