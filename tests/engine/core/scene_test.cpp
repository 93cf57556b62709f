#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/scene_loader.h"
#include "test_components.h"

namespace wh::testing {
namespace {

namespace fs = std::filesystem;

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    Journal().clear();
    dir = fs::temp_directory_path() / ("wh_scene_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    engine = std::make_unique<Engine>(EngineConfig{dir.string(), 1});
  }
  void TearDown() override {
    engine.reset();
    fs::remove_all(dir);
  }
  void Write(const std::string& relative, const std::string& text) { std::ofstream(dir / relative) << text; }
  fs::path dir;
  std::unique_ptr<Engine> engine;
};

TEST_F(Scenes, LoadCreatesEverythingThenCallsCreateAndActivateInFileOrderThenStarts) {
  Write("scenes/a.json", R"({"objects": [
    {"name": "First", "components": [{"type": "Recorder", "target": "Second/Child"}]},
    {"name": "Second", "position": [1, 2, 3], "children": [
      {"name": "Child", "tag": "Player", "layer": "Ground", "components": [{"type": "Recorder", "peer": "First"}]}]}
  ]})");
  engine->LoadSceneNow("a");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"First.OnCreate", "First.OnActivate", "Child.OnCreate",
                                                 "Child.OnActivate"}));
  Object* child = engine->FindPath("Second/Child");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Layer(), 12);
  EXPECT_EQ(child->Tag(), "Player");
  EXPECT_EQ(child->GetTransform().Position(), glm::vec3(1, 2, 3));
  auto* first = engine->FindPath("First")->GetComponent<Recorder>();
  EXPECT_EQ(first->target.Get(), child);
  EXPECT_EQ(child->GetComponent<Recorder>()->peer.Get(), first);
  Journal().clear();
  engine->RunFrame(1 / 60.f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"First.OnStart", "Child.OnStart"}));
}

TEST_F(Scenes, PrefabUsesTakeOverridesAndKeepTheirInnerReferences) {
  Write("prefabs/critter.json", R"({"object": {"name": "Critter", "components": [
    {"type": "Recorder", "label": "plain", "target": "Critter/Head"}],
    "children": [{"name": "Head", "components": [{"type": "Recorder"}]}]}})");
  Write("scenes/a.json", R"({"objects": [
    {"name": "Other"},
    {"prefab": "critter", "name": "Zebra 1", "position": [5, 0, 0],
     "overrides": [{"component": "Recorder", "field": "label", "value": "striped"},
                   {"path": "Head", "component": "Recorder", "field": "target", "value": "Other"},
                   {"path": "Head", "field": "active", "value": false}]}
  ]})");
  engine->LoadSceneNow("a");
  Object* zebra = engine->FindPath("Zebra 1");
  ASSERT_NE(zebra, nullptr);
  auto* rec = zebra->GetComponent<Recorder>();
  EXPECT_EQ(rec->label, "striped");
  EXPECT_EQ(rec->target.Get(), zebra->Find("Head"));
  EXPECT_EQ(zebra->Find("Head")->GetComponent<Recorder>()->target.Get(), engine->FindPath("Other"));
  EXPECT_FALSE(zebra->Find("Head")->ActiveSelf());
}

struct BadFile {
  const char* name;
  const char* text;
  std::vector<std::string> expected;  // pieces the message must contain
};

class BadScenes : public Scenes, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadScenes, FailWithFileObjectAndFieldNamedAndLeaveTheSceneAsItWas) {
  Write("scenes/good.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Recorder"}]}]})");
  engine->LoadSceneNow("good");
  Journal().clear();
  Write("scenes/bad.json", GetParam().text);
  try {
    engine->LoadSceneNow("bad");
    FAIL() << "the load should fail";
  } catch (const LoadError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
    for (const std::string& piece : GetParam().expected)
      EXPECT_NE(message.find(piece), std::string::npos) << message;
  }
  EXPECT_NE(engine->FindPath("Keeper"), nullptr);
  EXPECT_EQ(engine->ActiveScene().Name(), "good");
  EXPECT_TRUE(Journal().empty()) << "nothing of the bad file was created";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenes,
    ::testing::Values(
        BadFile{"syntax",
                "{\"objects\": [\n {\"name\": \"A\",}\n]}",
                {"JSON syntax error at line 2, column", "expected string literal"}},
        BadFile{"unknown_component",
                R"({"objects": [{"name": "A", "children": [{"name": "B",
            "components": [{"type": "Nope"}]}]}]})",
                {"\"A/B\"", "\"Nope\"", "unknown component type"}},
        BadFile{"unknown_field",
                R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "colour": 1}]}]})",
                {"\"A\"", "\"Recorder\"", "\"colour\"", "unknown field"}},
        BadFile{"wrong_type",
                R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": 5}]}]})",
                {"\"label\"", "expected a text"}},
        BadFile{"runtime_field",
                R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "frames": 5}]}]})",
                {"\"frames\"", "unknown field"}},
        BadFile{"dangling",
                R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "target": "A/Gone"}]}]})",
                {"\"A\"", "\"target\"", "A/Gone"}},
        BadFile{"dangling_in_list",
                R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
            "targets": ["A", "Missing"]}]}]})",
                {"\"targets\"", "Missing"}},
        BadFile{"wrong_component_ref",
                R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Recorder",
            "peer": "A"}]}]})",
                {"\"B\"", "\"peer\"", "no component"}},
        BadFile{"missing_prefab", R"({"objects": [{"prefab": "nothing"}]})", {"prefab", "nothing.json"}},
        BadFile{"bad_layer", R"({"objects": [{"name": "A", "layer": 40}]})", {"\"layer\""}},
        BadFile{"unnamed", R"({"objects": [{"components": []}]})", {"name"}},
        BadFile{"not_a_scene", R"([1, 2])", {"objects"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scenes, SwitchKeepsSurvivorsAndStaticValuesAndEndsTheOldScene) {
  Write("scenes/one.json", R"({"objects": [{"name": "Old", "components": [{"type": "Runner"}]},
                                           {"name": "Keeper", "components": [{"type": "Runner"}]}]})");
  Write("scenes/two.json", R"({"objects": [{"name": "New"}]})");
  engine->LoadSceneNow("one");
  static int static_value = 0;
  static_value = 42;
  auto* old_runner = engine->FindPath("Old")->GetComponent<Runner>();
  auto* keeper = engine->FindPath("Keeper")->GetComponent<Runner>();
  old_runner->StartRoutine("loop", old_runner->EachFrame());
  keeper->StartRoutine("loop", keeper->EachFrame());
  keeper->GetObject().SurviveSceneSwitch();
  Ref<Runner> old_handle = old_runner;

  engine->LoadScene("two");
  EXPECT_NE(engine->FindPath("Old"), nullptr) << "the switch happens at the end of the frame";
  engine->RunFrame(0.02f);
  EXPECT_FALSE(old_handle);
  EXPECT_EQ(engine->ActiveScene().Name(), "two");
  EXPECT_NE(engine->FindPath("New"), nullptr);
  ASSERT_NE(engine->FindPath("Keeper"), nullptr);
  EXPECT_EQ(engine->GetScheduler().RunningCount(), 1u);
  int before = keeper->steps;
  engine->RunFrame(0.02f);
  EXPECT_EQ(keeper->steps, before + 1);
  EXPECT_EQ(static_value, 42);
}

// Keeps its object across scene switches from its creation call on, as program-wide singletons do.
class KeepsItself : public Component {
 public:
  static void Describe(TypeBuilder<KeepsItself>&) {}
  void OnCreate() override { GetObject().SurviveSceneSwitch(); }
};

TEST_F(Scenes, ARootThatLeavesTheSceneInItsCreationCallSkipsNoOtherRoot) {
  Registry::Register<KeepsItself>("KeepsItself");
  Write("scenes/a.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "KeepsItself"}]},
                                         {"name": "Next", "components": [{"type": "Recorder"}]},
                                         {"name": "Last", "components": [{"type": "Recorder"}]}]})");
  engine->LoadSceneNow("a");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Next.OnCreate", "Next.OnActivate", "Last.OnCreate",
                                                 "Last.OnActivate"}));
}

TEST_F(Scenes, BackgroundLoadReportsProgressAndWaitsForTheGate) {
  Write("scenes/one.json", R"({"objects": [{"name": "Old"}]})");
  Write("scenes/two.json", R"({"objects": [{"name": "New"}]})");
  engine->LoadSceneNow("one");
  auto load = engine->LoadSceneAsync("two");
  load->allow_activation = false;
  EXPECT_EQ(load->Progress(), 0.0f);
  for (int i = 0; i < 3; ++i) engine->RunFrame(0.02f);
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_NE(engine->FindPath("Old"), nullptr);
  load->allow_activation = true;
  engine->RunFrame(0.02f);
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(engine->FindPath("Old"), nullptr);
  EXPECT_NE(engine->FindPath("New"), nullptr);
}

}  // namespace
}  // namespace wh::testing
