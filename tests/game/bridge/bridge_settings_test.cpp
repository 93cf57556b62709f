// The host bridge's build settings fall back field by field: a missing or unreadable file, or one bad field,
// leaves only what is bad at its default, and an interval that is not a positive number of seconds cannot
// make the timed advertisement ask the host on every physics step.
#include "game/bridge/bridge_settings.h"

#include "../game_test.h"
#include "game/bridge/time_game.h"

namespace wh::testing {
namespace {

class BridgeSettingsTest : public TempDataTest {};

TEST_F(BridgeSettingsTest, EachFieldFallsBackOnItsOwn) {
  struct Case {
    const char* file;  // nullptr: no file
    const char* mail_domain;
    const char* test_value;
    float interval;
  };
  const Case cases[] = {
      {nullptr, "", "-1", 60},
      {"{not json", "", "-1", 60},
      {"[1, 2]", "", "-1", 60},
      {R"({"mail_domain": "@a.test", "test_value": 5, "time_interval": -3})", "@a.test", "-1", 60},
      {R"({"time_interval": 0})", "", "-1", 60},
      {R"({"time_interval": "30"})", "", "-1", 60},
      {R"({"time_interval": 1e300})", "", "-1", 60},
      {R"({"test_value": "7", "time_interval": 30})", "", "7", 30},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A data folder per case: the settings are read once per folder.
    const std::string folder = "case" + std::to_string(n++);
    if (c.file) Write(folder + "/settings/host_bridge.json", c.file);
    Engine case_engine(EngineConfig{(dir / folder).string(), kSeed});
    const BridgeSettings& settings = BridgeSettings::Get();
    EXPECT_EQ(settings.mail_domain, c.mail_domain) << (c.file ? c.file : "no file");
    EXPECT_EQ(settings.test_value, c.test_value) << (c.file ? c.file : "no file");
    EXPECT_EQ(settings.time_interval, c.interval) << (c.file ? c.file : "no file");
  }
  EXPECT_TRUE(log->Contains(
      "host bridge settings: time_interval -3 is not a positive number of seconds; 60 s is used"));
}

TEST_F(BridgeSettingsTest, AZeroIntervalDoesNotAskTheHostOnEveryStep) {
  Write("settings/host_bridge.json", R"({"time_interval": 0})");
  engine.CreateObject("Timer").AddComponent<TimeGame>();
  Frames(100);  // 10 s
  size_t asked = 0;
  for (const HostCall& c : engine.GetHost().Calls()) asked += c.method == "Time";
  EXPECT_EQ(asked, 0u);
}

}  // namespace
}  // namespace wh::testing
