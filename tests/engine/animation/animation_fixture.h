// Shared pieces of the animation tests: a journal that receivers and state behaviours write to, and a
// fixture with an engine, an animation system and a private folder of controller files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/register_animation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace wh::test {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

inline size_t Count(std::string_view line) {
  return static_cast<size_t>(std::count(Journal().begin(), Journal().end(), line));
}

// Writes "<tag> enter|update|exit <state>". Two tags are registered to show the order of a state's list.
template <char Tag>
class JournalBehaviour : public StateBehaviour {
 public:
  void OnStateEnter(Animator&, const AnimatorState& s) override { Note("enter", s); }
  void OnStateUpdate(Animator&, const AnimatorState& s) override { Note("update", s); }
  void OnStateExit(Animator&, const AnimatorState& s) override { Note("exit", s); }

 private:
  static void Note(const char* call, const AnimatorState& s) {
    Journal().push_back(std::string(1, Tag) + " " + call + " " + s.name);
  }
};

// Receives clip events: "Step" (no argument), "Say" (one), "Hide" (deactivates its object); "Poke" is
// bindable by scene controls but not receivable.
class Listener : public Component {
 public:
  std::string label = "listener";
  static void Describe(TypeBuilder<Listener>& t) {
    t.Field("label", &Listener::label)
        .Receive("Step", &Listener::Step)
        .Receive("Say", &Listener::Say)
        .Receive("Hide", &Listener::Hide)
        .Bind("Poke", &Listener::Poke);
  }
  void Step() { Journal().push_back(label + " Step"); }
  void Say(std::string text) { Journal().push_back(label + " Say " + text); }
  void Hide() {
    Journal().push_back(label + " Hide");
    GetObject().SetActive(false);
  }
  void Poke() { Journal().push_back(label + " Poke"); }
};

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() {
    std::filesystem::create_directories(folder_);
    RegisterAnimationTypes();
    Registry::Register<Listener>("Listener");
    StateBehaviours::Register<JournalBehaviour<'a'>>("JournalA");
    StateBehaviours::Register<JournalBehaviour<'b'>>("JournalB");
    engine_.AddSystem(system_);
    Log::AddSink(log_);
    Journal().clear();
  }
  ~AnimationTest() override {
    Log::RemoveSink(log_);
    std::filesystem::remove_all(folder_.parent_path());
  }

  void WriteController(const std::string& name, const std::string& json) {
    std::ofstream(folder_ / (name + ".json")) << json;
  }
  // An animator playing `controller` on a new active object.
  Animator& MakeAnimator(const std::string& controller, const std::string& object = "Deer") {
    Animator& a = engine_.CreateObject(object).AddComponent<Animator>();
    a.controller = controller;
    return a;
  }
  void Frames(int count, float seconds = 0.25f) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(seconds);
  }
  std::filesystem::path Folder() const { return folder_; }

  std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                  ("wh_anim_" + std::to_string(::getpid()) + "_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
                                  "animators";
  Engine engine_{EngineConfig{folder_.parent_path().string()}};
  AnimationSystem system_{folder_};
  std::shared_ptr<RingLogSink> log_ = std::make_shared<RingLogSink>();
};

}  // namespace wh::test
