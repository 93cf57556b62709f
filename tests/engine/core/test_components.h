// Component types used by the core tests: each records what happens to it in a shared journal.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace wh::testing {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Records every life-cycle call as "<object>.<call>".
class Recorder : public Component {
 public:
  std::string label;
  Ref<Object> target;
  Ref<Recorder> peer;
  std::vector<Ref<Object>> targets;
  int frames = 0;

  static void Describe(TypeBuilder<Recorder>& t) {
    t.Field("label", &Recorder::label)
        .Field("target", &Recorder::target)
        .Field("peer", &Recorder::peer)
        .Field("targets", &Recorder::targets)
        .Runtime("frames", &Recorder::frames)
        .Bind("Poke", &Recorder::Poke)
        .Bind("Add", &Recorder::Add)
        .Bind("Label", &Recorder::Label)
        .Receive("Hear", &Recorder::Hear);
  }
  void Poke() { Note("Poke"); }
  int Add(int a, int b) { return a + b; }
  std::string Label() const { return label; }
  void Hear(std::string arg) { Note("Hear " + arg); }

  void OnCreate() override { Note("OnCreate"); }
  void OnActivate() override { Note("OnActivate"); }
  void OnStart() override { Note("OnStart"); }
  void OnFrame() override {
    ++frames;
    if (log_frames) Note("OnFrame");
  }
  void OnAfterFrame() override {
    if (log_frames) Note("OnAfterFrame");
  }
  void OnPhysicsStep() override {
    if (log_frames) Note("OnPhysicsStep");
  }
  void OnDeactivate() override {
    active_during_deactivate = IsActiveAndEnabled();
    Note("OnDeactivate");
  }
  void OnDestroy() override { Note("OnDestroy"); }

  void Note(const std::string& what) { Journal().push_back(GetObject().Name() + "." + what); }
  bool log_frames = false;
  bool active_during_deactivate = true;
};

// Runs routines on request and counts their steps.
class Runner : public Component {
 public:
  int steps = 0;
  int unscaled_steps = 0;

  Routine Every(float seconds) {
    while (true) {
      co_await WaitSeconds{seconds};
      ++steps;
    }
  }
  // Waits `seconds` of game time, then adds `name` to `log`.
  Routine WaitThenLog(float seconds, std::vector<std::string>* log, std::string name) {
    co_await WaitSeconds{seconds};
    log->push_back(name);
  }
  Routine EveryUnscaled(float seconds) {
    while (true) {
      co_await WaitUnscaledSeconds{seconds};
      ++unscaled_steps;
    }
  }
  Routine EachFrame() {
    while (true) {
      co_await NextFrame{};
      ++steps;
    }
  }
  Routine StopsItself() {
    ++steps;
    StopRoutine("self");
    co_await NextFrame{};
    ++steps;  // never reached
  }
  // Starts a routine that stops every routine of this component, this one included, before it waits.
  Routine StartsOneThatStopsAll() {
    StartRoutine("stopper", StopsAll());
    ++steps;  // this frame is still running: it ends at its next wait
    co_await NextFrame{};
    ++steps;  // never reached
  }
  Routine StopsAll() {
    StopAllRoutines();
    co_await NextFrame{};
  }
  Routine Child(int* out) {
    co_await NextFrame{};
    *out += 10;
  }
  Routine Parent(int* out) {
    co_await Child(out);
    *out += 1;
    co_await Child(out);
    *out += 1;
  }
};

// An engine over a data folder of the test's own (scenes/, prefabs/), removed after the test.
class DataFolderTest : public ::testing::Test {
 protected:
  DataFolderTest()
      : dir(std::filesystem::temp_directory_path() /
            ("wh_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
    engine = std::make_unique<Engine>(EngineConfig{dir.string(), 1});
  }
  ~DataFolderTest() override {
    engine.reset();
    std::filesystem::remove_all(dir);
  }
  void Write(const std::string& relative, const std::string& text) { std::ofstream(dir / relative) << text; }

  std::filesystem::path dir;
  std::unique_ptr<Engine> engine;
};

// Writes "<object>" to the journal when the event it listens to is raised.
class Listener : public Component {
 public:
  void Hear(int) { Journal().push_back(GetObject().Name()); }
};

inline void RegisterTestTypes() {
  Registry::Register<Recorder>("Recorder");
  Registry::Register<Runner>("Runner");
  Registry::Register<Listener>("Listener");
}

}  // namespace wh::testing
