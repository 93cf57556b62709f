// A console over a small hand-built scene, for the automation tests:
//   Herd (tag "Animal")           Probe on Herd/Leader, DemoTicker on Herd/Leader
//     Leader                      Rock is inactive
//     Follower
//   Rock
// Scene files for `load` go into a scratch data folder.
#pragma once

#include "engine/automation/automation_console.h"
#include "engine/core/demo_ticker.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace wh::test {

struct ProbeStats {
  int hunger = 50;
  float speed = 1.5f;
  static void Describe(StructFields<ProbeStats>& f) {
    f.Field("hunger", &ProbeStats::hunger).Field("speed", &ProbeStats::speed);
  }
};

enum class ProbeMood { Calm, Angry };

}  // namespace wh::test

template <>
struct wh::EnumNames<wh::test::ProbeMood> {
  static constexpr std::pair<wh::test::ProbeMood, const char*> values[] = {
      {wh::test::ProbeMood::Calm, "Calm"}, {wh::test::ProbeMood::Angry, "Angry"}};
};

namespace wh::test {

// One field of each kind the console has to reach into, a bindable and a receivable-only operation.
class Probe : public Component {
 public:
  ProbeStats stats;
  std::vector<int> counts{1, 2, 3};
  glm::vec3 offset{0};
  Ref<Object> target;
  ProbeMood mood = ProbeMood::Calm;
  int hides = 0;

  static void Describe(TypeBuilder<Probe>& t) {
    t.Field("stats", &Probe::stats)
        .Field("counts", &Probe::counts)
        .Min(0)
        .Field("offset", &Probe::offset)
        .Field("target", &Probe::target)
        .Field("mood", &Probe::mood)
        .Runtime("hides", &Probe::hides)
        .Bind("Add", &Probe::Add)
        .Bind("Touch", &Probe::Touch)
        .Bind("Follow", &Probe::Follow)
        .Bind("Self", &Probe::Self)
        .Receive("Hide", &Probe::Hide);
  }
  // Takes an object and a component, answers a component: what calls by path reach.
  std::string Follow(Object* whom, Probe* by) { return (whom ? whom->Name() : "none") + (by ? "+probe" : ""); }
  Probe* Self() { return this; }
  int Add(int a, int b) { return a + b; }
  void Touch() { ++touches; }
  void Hide(std::string why) {
    ++hides;
    last_hide = why;
  }
  int touches = 0;
  std::string last_hide;
};

// Asks the engine to quit from its first frame, as a quit button would.
class Quitter : public Component {
 public:
  void OnFrame() override { GetEngine().Quit(); }
};

// A fresh folder under /tmp, removed with everything in it when the test ends.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/wh-automation-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    path_ = made ? made : "/tmp/wh-automation-fallback";
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string Path() const { return path_.string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name) << text;
  }

 private:
  std::filesystem::path path_;
};

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() {
    RegisterCoreTypes();
    Registry::Register<Probe>("Probe");
    Registry::Register<Quitter>("Quitter");
    Log::AddSink(ring);
    Object& herd = engine.CreateObject("Herd");
    herd.SetTag("Animal");
    Object& leader = engine.CreateObject("Leader", &herd);
    probe = &leader.AddComponent<Probe>();
    leader.AddComponent<DemoTicker>();
    engine.CreateObject("Follower", &herd);
    engine.CreateObject("Rock").SetActive(false);
  }
  ~ConsoleTest() override { Log::RemoveSink(ring); }

  // Sends one command and parses its reply, which must be a single JSON object line.
  Json Send(const Json& command) { return Send(command.dump()); }
  Json Send(const std::string& line) {
    std::string reply = console.Handle(line);
    EXPECT_EQ(reply.find('\n'), std::string::npos) << reply;
    Json parsed = Json::parse(reply);
    EXPECT_TRUE(parsed.is_object() && parsed.contains("ok")) << reply;
    return parsed;
  }
  // Sends a command that must succeed.
  Json Ok(const Json& command) {
    Json reply = Send(command);
    EXPECT_EQ(reply["ok"], true) << command.dump() << " -> " << reply.dump();
    return reply;
  }

  ScratchDir data;
  Engine engine{EngineConfig{data.Path(), 1}};
  std::unique_ptr<Preferences> prefs = Preferences::InMemory();
  std::shared_ptr<RingLogSink> ring = std::make_shared<RingLogSink>(64);
  AutomationConsole console{engine, *prefs, *ring, 1.0f / 60};
  Probe* probe = nullptr;
};

}  // namespace wh::test
