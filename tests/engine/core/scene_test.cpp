/*
 * Loads scenes and prefabs from JSON files written to a temporary folder, and checks what gets
 * built, which calls are made in which order, and what is reported when a file is wrong. The tests
 * tell the stages of a load apart: objects are built, references are set, OnLoad runs, then
 * OnCreate and OnActivate, while OnStart waits for the first frame. A load that fails before
 * OnCreate must leave the current scene untouched. LoadSceneNow throws LoadError to its caller,
 * whereas LoadScene and LoadSceneAsync act during a frame and log their failures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/prefab_cache.h"
#include "engine/core/scene_loader.h"
#include "test_components.h"
#include "tests/support/log_capture.h"

namespace wh::testing {
namespace {

namespace fs = std::filesystem;

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    Journal().clear();
    // The process id and the test name keep tests that run at the same time in separate folders. A
    // parameterised test has a slash in its name, which gives a nested folder; create_directories
    // makes each level.
    dir = fs::temp_directory_path() / ("wh_scene_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    engine = std::make_unique<Engine>(EngineConfig{dir.string(), 1});
  }
  void TearDown() override {
    // The engine goes first, so that it never outlives the data folder it was given.
    engine.reset();
    fs::remove_all(dir);
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next load reads it.
  void Write(const std::string& relative, const std::string& text) { std::ofstream(dir / relative) << text; }
  fs::path dir;
  std::unique_ptr<Engine> engine;
};

// First refers to an object that comes later in the file, and Child refers back to First, so
// references can be set only once all objects exist. Create and activate are called as a pair for
// one object before the next object's turn.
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
  // The file gives the layer as the text "Ground", which is turned into its number.
  EXPECT_EQ(child->Layer(), 12);
  EXPECT_EQ(child->Tag(), "Player");
  // Child has no position of its own, so its world position is that of its parent.
  EXPECT_EQ(child->GetTransform().Position(), glm::vec3(1, 2, 3));
  auto* first = engine->FindPath("First")->GetComponent<Recorder>();
  EXPECT_EQ(first->target.Get(), child);
  EXPECT_EQ(child->GetComponent<Recorder>()->peer.Get(), first);
  Journal().clear();
  // No OnStart has been journalled by the load; the first frame makes those calls.
  engine->RunFrame(1 / 60.f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"First.OnStart", "Child.OnStart"}));
}

TEST_F(Scenes, PrefabUsesTakeOverridesAndKeepTheirInnerReferences) {
  // The target is written with the prefab's own root name. It must still lead to this copy's Head
  // after the scene names the root "Zebra 1".
  Write("prefabs/critter.json", R"({"object": {"name": "Critter", "components": [
    {"type": "Recorder", "label": "plain", "target": "Critter/Head"}],
    "children": [{"name": "Head", "components": [{"type": "Recorder"}]}]}})");
  // An override without a path applies to the root, and one without a component sets a field of
  // the object itself, such as active. A reference given in an override is looked up in the scene,
  // so Head can point to Other, which lies outside the prefab.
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

// The way kinds are written: a base prefab, a prefab per kind that uses it with overrides, and scene uses.
TEST_F(Scenes, AKindPrefabBuildsOnABasePrefab) {
  Write("prefabs/creature.json", R"({"object": {"name": "Creature", "tag": "Animal",
    "components": [{"type": "Recorder", "label": "base"}], "children": [{"name": "Body"}]}})");
  // Body comes from the creature prefab, yet is addressed here as Lion/Body: a path starts at the
  // name this prefab gives its root, and reaches the children of the base. The children listed
  // here are added to those of the base.
  Write("prefabs/lion.json", R"({"object": {"prefab": "creature", "name": "Lion",
    "overrides": [{"component": "Recorder", "field": "label", "value": "lion"},
                  {"component": "Recorder", "field": "target", "value": "Lion/Body"}],
    "children": [{"name": "Mane"}]}})");
  // The first use has no name and takes the root's, Lion. The second turns off its own Mane only,
  // which the last two checks of the test compare.
  Write("scenes/a.json", R"({"objects": [{"prefab": "lion"},
    {"prefab": "lion", "name": "Old lion", "overrides": [{"path": "Mane", "field": "active", "value": false}]}]})");
  engine->LoadSceneNow("a");
  for (const char* path : {"Lion", "Old lion"}) {
    Object* lion = engine->FindPath(path);
    ASSERT_NE(lion, nullptr) << path;
    EXPECT_EQ(lion->Tag(), "Animal");
    auto* recorder = lion->GetComponent<Recorder>();
    EXPECT_EQ(recorder->label, "lion");
    EXPECT_EQ(recorder->target.Get(), lion->Find("Body")) << "a kind's references point into its own copy";
    ASSERT_NE(lion->Find("Mane"), nullptr);
  }
  EXPECT_TRUE(engine->FindPath("Lion/Mane")->ActiveSelf());
  EXPECT_FALSE(engine->FindPath("Old lion/Mane")->ActiveSelf());
}

struct BadFile {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  const char* text;
  std::vector<std::string> expected;  // pieces the message must contain
};

// Scenes already derives from testing::Test, so only the parameter interface is added; a second
// Test base would make the class ambiguous.
class BadScenes : public Scenes, public ::testing::WithParamInterface<BadFile> {};

// A good scene is loaded first so that there is something to lose. The bad load must throw, name
// the file and each expected piece, and leave Keeper, the scene's name and the journal as they
// were.
TEST_P(BadScenes, FailWithFileObjectAndFieldNamedAndLeaveTheSceneAsItWas) {
  Write("prefabs/plain.json", R"({"object": {"name": "Plain", "components": [{"type": "Recorder"}],
                                             "children": [{"name": "Head"}]}})");
  Write("scenes/good.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Recorder"}]}]})");
  engine->LoadSceneNow("good");
  Journal().clear();
  Write("scenes/bad.json", GetParam().text);
  try {
    engine->LoadSceneNow("bad");
    // FAIL records the failure and returns from the test; it does not throw, so the catch below
    // does not see it.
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

// Objects in messages are named by their path. One without a usable name is shown as # and its
// place counted from 0, so "#1" is the second root and "A/#0" the first child of A. The wrapping
// layer is 2 to the power 32, which would become 0 if cut to 32 bits and pass a check made after
// that; it must be refused before. A new case needs the file's text and the pieces that prove the
// message leads to the faulty spot.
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
        BadFile{"wrapping_layer", R"({"objects": [{"name": "A", "layer": 4294967296}]})",
                {"\"layer\"", "outside the whole numbers"}},
        BadFile{"unnamed", R"({"objects": [{"components": []}]})", {"name"}},
        BadFile{"not_a_scene", R"([1, 2])", {"objects"}},
        // What the JSON library refuses is a load error like any other, never an abort.
        BadFile{"name_not_text",
                R"({"objects": [{"name": "A"}, {"name": 5}]})",
                {"\"#1\"", "\"name\"", "expected a text, found a whole number"}},
        BadFile{"child_name_not_text",
                R"({"objects": [{"name": "A", "children": [{"name": [1]}]}]})",
                {"\"A/#0\"", "\"name\""}},
        BadFile{"prefab_use_name_not_text",
                R"({"objects": [{"prefab": "plain", "name": {}}]})",
                {"\"name\"", "expected a text"}},
        BadFile{"override_path_not_text",
                R"({"objects": [{"prefab": "plain",
            "overrides": [{"path": 3, "field": "tag", "value": "x"}]}]})",
                {"\"Plain\"", "\"overrides\"[0]: \"path\"", "found a whole number"}},
        BadFile{"override_component_not_text",
                R"({"objects": [{"prefab": "plain",
            "overrides": [{"component": false, "field": "label", "value": "x"}]}]})",
                {"\"overrides\"[0]: \"component\"", "found true/false"}},
        BadFile{"number_overflow",
                R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})",
                {"number overflow"}},
        BadFile{"number_overflow_in_field",
                R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
            "label": -1e400}]}]})",
                {"number overflow"}},
        // An unnamed prefab use is named by the prefab's root, or by its place while the prefab cannot load.
        BadFile{"unnamed_prefab_use",
                R"({"objects": [{"name": "Pull", "children": [{"name": "Popup",
            "children": [{"prefab": "plain", "tag": 5}]}]}]})",
                {"\"Pull/Popup/Plain\"", "\"tag\""}},
        BadFile{"unnamed_missing_prefab",
                R"({"objects": [{"name": "Pull", "children": [{"name": "X"},
            {"prefab": "nothing"}]}]})",
                {"\"Pull/#1\"", "nothing.json"}},
        BadFile{"unnamed_root_prefab_override",
                R"({"objects": [{"prefab": "plain",
            "overrides": [{"path": "Head", "field": "layer", "value": 99}]}]})",
                {"\"Plain/Head\"", "\"layer\""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scenes, SwitchKeepsSurvivorsAndStaticValuesAndEndsTheOldScene) {
  Write("scenes/one.json", R"({"objects": [{"name": "Old", "components": [{"type": "Runner"}]},
                                           {"name": "Keeper", "components": [{"type": "Runner"}]}]})");
  Write("scenes/two.json", R"({"objects": [{"name": "New"}]})");
  engine->LoadSceneNow("one");
  static int static_value = 0;
  // Assigned here because the initialiser of a static runs only once per process, while the test
  // may be repeated in it.
  static_value = 42;
  auto* old_runner = engine->FindPath("Old")->GetComponent<Runner>();
  auto* keeper = engine->FindPath("Keeper")->GetComponent<Runner>();
  old_runner->StartRoutine("loop", old_runner->EachFrame());
  keeper->StartRoutine("loop", keeper->EachFrame());
  keeper->GetObject().SurviveSceneSwitch();
  // The raw pointer dangles after the switch; the Ref can still be asked, and turns false once its
  // component is destroyed.
  Ref<Runner> old_handle = old_runner;

  // Only asks for the switch. The old scene can still be found until RunFrame carries the request
  // out.
  engine->LoadScene("two");
  EXPECT_NE(engine->FindPath("Old"), nullptr) << "the switch happens at the end of the frame";
  engine->RunFrame(0.02f);
  EXPECT_FALSE(old_handle);
  EXPECT_EQ(engine->ActiveScene().Name(), "two");
  EXPECT_NE(engine->FindPath("New"), nullptr);
  ASSERT_NE(engine->FindPath("Keeper"), nullptr);
  // The loop on Old ended with its object, and the one on Keeper came through the switch. The next
  // frame adding a step shows that it really runs on, not just that it is counted.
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
  // Takes the root out of the scene's list while the load may still be walking that list to make
  // the creation calls.
  void OnCreate() override { GetObject().SurviveSceneSwitch(); }
};

// If the load walked the live list by index, Keeper leaving place 0 would move Next there, and the
// step to place 1 would go straight to Last. The journal must therefore hold both Next and Last.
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
  // Set before any frame runs, so the load cannot finish early. With the gate shut, progress stops
  // at 0.9 and the old scene stays in place however many frames pass.
  load->allow_activation = false;
  EXPECT_EQ(load->Progress(), 0.0f);
  for (int i = 0; i < 3; ++i) engine->RunFrame(0.02f);
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_NE(engine->FindPath("Old"), nullptr);
  load->allow_activation = true;
  // One frame after the gate opens is enough for the switch: the load is done, Old is gone and New
  // is there.
  engine->RunFrame(0.02f);
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(engine->FindPath("Old"), nullptr);
  EXPECT_NE(engine->FindPath("New"), nullptr);
}

// Children nested far deeper than any scene needs must fail with a clear error, not exhaust the stack.
TEST_F(Scenes, DeepNestingIsALoadErrorAtEveryLevel) {
  // Gives a chain of the stated number of objects with a leaf at the bottom. Each level adds an
  // object and a children array, so it costs two levels of JSON nesting but one of object nesting.
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
    text += R"({"name": "Leaf"})";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
  };
  struct Case {
    const char* name;
    int levels;
    const char* message;
  };
  // Each depth is chosen to reach its own limit. With 100 levels the JSON nesting is 2 + 200 + 1 =
  // 203, under 256, so the file is parsed and the 101 nested objects then break the limit of 64.
  const Case cases[] = {
      {"json", 20000, "nested deeper than 256"},  // caught before the JSON library builds anything
      {"objects", 100, "objects nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    Write(std::string("scenes/") + c.name + ".json", R"({"objects": [)" + nested(c.levels) + "]}");
    try {
      engine->LoadSceneNow(c.name);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Prefabs count too: each of these files is shallow, the chain of uses is not.
  for (int i = 0; i < 30; ++i) {
    // Each prefab is three objects deep (P, A, B) and holds the next one inside B; the last holds
    // a plain object. The chain thus reaches 30 × 3 + 1 = 91 levels, although no single file comes
    // near the limit.
    std::string inner = i == 29 ? R"({"name": "End"})" : R"({"prefab": "p)" + std::to_string(i + 1) + R"("})";
    Write("prefabs/p" + std::to_string(i) + ".json",
          R"({"object": {"name": "P", "children": [{"name": "A", "children": [{"name": "B", "children": [)" +
              inner + "]}]}]}}");
  }
  Write("scenes/chain.json", R"({"objects": [{"prefab": "p0"}]})");
  try {
    engine->LoadSceneNow("chain");
    ADD_FAILURE() << "the chain loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("counting the objects of prefabs"), std::string::npos) << e.what();
  }
  // The other side of the limit: 60 levels and the leaf make 61 nested objects, which must still
  // load.
  Write("scenes/fits.json", R"({"objects": [)" + nested(60) + "]}");
  EXPECT_NO_THROW(engine->LoadSceneNow("fits"));
}

// Reads a file its field names when the scene loads, as the terrain and the animator do.
class NeedsFile : public Component {
 public:
  std::string file;
  Ref<Object> target;
  static void Describe(TypeBuilder<NeedsFile>& t) {
    t.Field("file", &NeedsFile::file).Field("target", &NeedsFile::target);
  }
  // Runs once the references are set and before any creation call, so throwing here can still stop
  // the whole load. The reference is checked first, which makes a load that calls OnLoad too early
  // fail with its own message.
  void OnLoad() override {
    if (!target.Get()) throw LoadError("the reference is not set yet");
    if (!fs::exists(GetEngine().Config().data_dir + "/" + file))
      throw LoadError("field \"file\": no file " + file);
    Journal().push_back("OnLoad " + file);
  }
  void OnCreate() override { Journal().push_back("OnCreate " + file); }
};

TEST_F(Scenes, ComponentsReadTheirFilesAtLoadSoAMissingOneFailsTheLoad) {
  Registry::Register<NeedsFile>("NeedsFile");
  Write("present.txt", "x");
  // The target is a root that comes after the component's own object in the file, so OnLoad passes
  // only if it waits for the whole file to be built.
  Write("scenes/a.json", R"({"objects": [{"name": "A", "children": [{"name": "B",
      "components": [{"type": "NeedsFile", "file": "present.txt", "target": "Late"}]}]}, {"name": "Late"}]})");
  engine->LoadSceneNow("a");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"OnLoad present.txt", "OnCreate present.txt"}));
  // The target exists this time, which leaves the missing file as the only reason to fail.
  Write("scenes/b.json", R"({"objects": [{"name": "A", "children": [{"name": "B",
      "components": [{"type": "NeedsFile", "file": "absent.txt", "target": "A"}]}]}]})");
  try {
    engine->LoadSceneNow("b");
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(
                  R"(b.json: object "A/B", component "NeedsFile", field "file": no file absent.txt)"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(engine->ActiveScene().Name(), "a");
}

// A scene switch that fails during a game is logged, the scene stays, and the frame runs to its end
// (where the preference store commits).
TEST_F(Scenes, AFailedSwitchDuringAGameLogsAndTheFrameStillEnds) {
  struct FrameEnds : EngineSystem {
    // Counts the frames that reach their end; an error escaping from the switch would leave the
    // count short.
    void EndFrame() override { ++ends; }
    int ends = 0;
  } frame_ends;
  engine->AddSystem(frame_ends);
  Write("scenes/good.json", R"({"objects": [{"name": "Keeper"}]})");
  Write("scenes/bad.json", R"({"objects": [{"name": 1e999}]})");
  Write("scenes/bad_name.json", R"({"objects": [{"name": 7}]})");
  engine->LoadSceneNow("good");
  test::LogCapture log;
  // The three names fail in different ways: a number that overflows, a name that is not text, and
  // a path in place of a scene name. Each is tried with both kinds of load, one frame apiece,
  // which gives the 6 frame ends and 6 log lines checked below.
  for (const char* bad : {"bad", "bad_name", "../scenes/good"}) {
    engine->LoadScene(bad);
    engine->RunFrame(0.02f);
    auto load = engine->LoadSceneAsync(bad);
    engine->RunFrame(0.02f);
    // A failed background load also ends as done, so code waiting for it does not wait for ever.
    EXPECT_TRUE(load->IsDone());
  }
  EXPECT_EQ(frame_ends.ends, 6);
  EXPECT_EQ(log.Lines().Count("the current scene stays"), 6u);
  EXPECT_TRUE(log.Lines().Contains("not a scene name"));
  EXPECT_EQ(engine->ActiveScene().Name(), "good");
  EXPECT_NE(engine->FindPath("Keeper"), nullptr);
}

// A prefab used many times is read once; an edited file is read again.
TEST_F(Scenes, PrefabFilesAreParsedOnceAndReadAgainWhenChanged) {
  Write("prefabs/rock.json", R"({"object": {"name": "Rock", "tag": "Old"}})");
  // Four uses of one prefab, both as roots and as children, so a read per use would show as 4
  // rather than 1.
  Write("scenes/a.json", R"({"objects": [{"prefab": "rock", "name": "R1"}, {"prefab": "rock", "name": "R2"},
                                         {"name": "Pile", "children": [{"prefab": "rock"}, {"prefab": "rock"}]}]})");
  engine->LoadSceneNow("a");
  EXPECT_EQ(engine->Prefabs().Reads(), 1u);
  engine->LoadSceneNow("a");
  EXPECT_EQ(engine->Prefabs().Reads(), 1u);
  // The new text has another length, so the change shows in the file's size even if its time is
  // the same.
  Write("prefabs/rock.json", R"({"object": {"name": "Rock", "tag": "Edited, a new size"}})");
  engine->LoadSceneNow("a");
  EXPECT_EQ(engine->Prefabs().Reads(), 2u);
  EXPECT_EQ(engine->FindPath("Pile/Rock")->Tag(), "Edited, a new size");
  // Same size, new time: still noticed.
  Write("prefabs/rock.json", R"({"object": {"name": "Rock", "tag": "Edited, a new tale"}})");
  // The last edit kept the length, since "tale" is as long as "size", so only the time can give it
  // away. It is moved on by 5 seconds because two quick writes may get the same time on a coarse
  // clock.
  fs::last_write_time(dir / "prefabs/rock.json",
                      fs::last_write_time(dir / "prefabs/rock.json") + std::chrono::seconds(5));
  engine->LoadSceneNow("a");
  EXPECT_EQ(engine->FindPath("R2")->Tag(), "Edited, a new tale");
  // A broken edit is a load error, and is not kept in place of the good file.
  Write("prefabs/rock.json", R"({"object": )");
  EXPECT_THROW(engine->LoadSceneNow("a"), LoadError);
  EXPECT_EQ(engine->ActiveScene().Name(), "a");
}

TEST(PrefabCacheBounds, KeepsAtMostItsFileCount) {
  // This test uses no fixture, so it makes its own folder by process id and removes it at the end.
  fs::path dir = fs::temp_directory_path() / ("wh_prefab_cache_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  PrefabCache cache;
  // Ten files more than the cache may hold, numbered from 0, so the last is kMaxFiles + 9.
  for (size_t i = 0; i < PrefabCache::kMaxFiles + 10; ++i) {
    std::string path = (dir / ("p" + std::to_string(i) + ".json")).string();
    std::ofstream(path) << R"({"object": {"name": "P"}})";
    cache.Get(path);
  }
  EXPECT_EQ(cache.Files(), PrefabCache::kMaxFiles);
  // The newest are kept; the first one has gone and is read again.
  uint64_t reads = cache.Reads();
  // The newest file is still held, so the read count does not move. Asking for p0 afterwards adds
  // one, which shows that the oldest was the one dropped.
  cache.Get((dir / ("p" + std::to_string(PrefabCache::kMaxFiles + 9) + ".json")).string());
  EXPECT_EQ(cache.Reads(), reads);
  cache.Get((dir / "p0.json").string());
  EXPECT_EQ(cache.Reads(), reads + 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wh::testing
