// Field flags (required, range) and a type's own data rules: refused at load, reported by the scene
// validator one line per problem, and logged at start when a required reference is left empty.
#include "engine/core/scene_validator.h"

#include <gtest/gtest.h>

#include "../../support/log_capture.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "test_components.h"

namespace wh {
namespace {

struct Litter {
  int size = 2;
  static void Describe(StructFields<Litter>& f) { f.Field("size", &Litter::size).Range(1, 8); }
};

// A den that spawns animals: one field of each kind a flag applies to, and a rule across two fields.
class Den : public Component {
 public:
  // Starts out empty, so a Den loaded without "area" breaks its required flag. `kind` differs: its
  // default "wolf" already satisfies the flag, and only an explicit "" is a problem.
  Ref<Object> area;
  std::string kind = "wolf";
  std::vector<Ref<Object>> exits;
  float radius = 5;
  int count = 3;
  glm::vec3 box{1.0f};
  int least = 1, most = 2;
  Litter litter;

  // Each flag applies to the field named just before it. The help text of `area` and the unit of
  // `radius` come back in the problem lines, as "(the field: ...)" and "(m)".
  static void Describe(TypeBuilder<Den>& t) {
    t.Field("area", &Den::area)
        .Required()
        .Help("where the animals wander")
        .Field("kind", &Den::kind)
        .Required()
        .Field("exits", &Den::exits)
        .Required()
        .Field("radius", &Den::radius)
        .Min(0)
        .Unit("m")
        .Field("count", &Den::count)
        .Range(0, 100)
        .Field("box", &Den::box)
        .Min(0)
        .Field("least", &Den::least)
        .Field("most", &Den::most)
        .Field("litter", &Den::litter)
        .Check([](const Den& den, DataProblems& problems) {
          // Equal values pass. With least 5 and the default most 2, 5 > 2 files one problem under
          // "least" that quotes the 2.
          if (den.least > den.most) {
            problems.Add("least",
                         "is more than most (" + std::to_string(den.most) + "): lower it or raise most");
          }
        });
  }
};

class Mistaken : public Component {
 public:
  // A text has no order to compare with 0 and 1, so the Range flag below cannot fit it.
  std::string text;
  static void Describe(TypeBuilder<Mistaken>& t) { t.Field("text", &Mistaken::text).Range(0, 1); }
};

class SceneValidation : public testing::DataFolderTest {
 protected:
  // The base fixture has already built the engine when this runs. gtest makes a new fixture for
  // each test, so Den is registered anew before each one.
  SceneValidation() { Registry::Register<Den>("Den"); }
  // The problems of a scene holding `objects`, each line with the file's path cut off.
  std::vector<std::string> Problems(const std::string& objects) {
    std::string path = engine->ScenePath("check");
    // The stream is a temporary that closes at the end of this statement, so the whole text is in
    // the file before the validator opens it.
    std::ofstream(path) << R"({"objects": [)" + objects + "]}";
    std::vector<std::string> lines = ValidateSceneFile(*engine, path);
    for (std::string& line : lines) {
      // The folder's name holds the test's name and the process id, so the path is replaced by a
      // fixed word that expected lines can spell out.
      if (line.starts_with(path)) line = "FILE" + line.substr(path.size());
    }
    return lines;
  }
};

// A den with every flag satisfied, then the fields that each case sets.
std::string DenWith(const std::string& fields) {
  // `area` and `exits` name the den itself, so the scene needs no second object. A case may repeat
  // a key: `"exits": []` then follows `"exits": ["Den"]`, and the expected lines rely on the later
  // value counting.
  return R"({"name": "Den", "components": [{"type": "Den", "area": "Den", "exits": ["Den"])" +
         (fields.empty() ? "" : ", " + fields) + "}]}";
}

TEST_F(SceneValidation, EachKindOfProblemGivesItsLine) {
  struct Case {
    const char* kind;
    std::string objects;
    std::string line;
  };
  const std::string den = R"(FILE: object "Den", component "Den", field )";
  // Each scene breaks exactly one rule. The count 4294967296 is 2^32, which would become 0 if cut
  // to 32 bits and pass the 0 to 100 range, so it has to be refused before it is narrowed.
  const Case cases[] = {
      {"required reference left out", R"({"name": "Den", "components": [{"type": "Den", "exits": ["Den"]}]})",
       den +
           R"("area": the reference is required but empty: set it to the path of an object (the field: where the animals wander))"},
      {"required text empty", DenWith(R"("kind": "")"),
       den + R"("kind": the text is required but empty: give it a value)"},
      {"required list empty", DenWith(R"("exits": [])"),
       den + R"("exits": the list is required but empty: give it at least one item)"},
      {"empty item of a required list", DenWith(R"("exits": ["Den", null])"),
       den + R"("exits": [1]: the reference is required but empty: set it to the path of an object)"},
      {"below the least", DenWith(R"("radius": -0.5)"),
       den + R"("radius": -0.5 is out of range: use 0 or more (m))"},
      {"above the greatest", DenWith(R"("count": 101)"),
       den + R"("count": 101 is out of range: use a value from 0 to 100)"},
      {"part of a vector", DenWith(R"("box": [1, -2, 1])"),
       den + R"("box": [1]: -2 is out of range: use 0 or more)"},
      {"field of a struct", DenWith(R"("litter": {"size": 0})"),
       den + R"("litter": size: 0 is out of range: use a value from 1 to 8)"},
      {"whole number past its type", DenWith(R"("count": 4294967296)"),
       den +
           R"("count": 4294967296 is outside the whole numbers this field holds (-2147483648 to 2147483647))"},
      {"rule of the component type", DenWith(R"("least": 5)"),
       den + R"("least": is more than most (2): lower it or raise most)"},
      {"negative object scale", R"({"name": "Rock", "scale": [1, -1, 1]})",
       R"(FILE: object "Rock", field "scale": [1]: -1 is out of range: use 0 or more)"},
      {"load error", DenWith(R"("colour": 1)"), den + R"("colour": unknown field)"},
  };
  for (const Case& c : cases) {
    // Comparing the whole list also fails a case that gives a second line besides the expected
    // one.
    EXPECT_EQ(Problems(c.objects), std::vector<std::string>{c.line}) << c.kind;
  }
}

TEST_F(SceneValidation, ASoundSceneHasNoProblemsAndEveryProblemIsALineOfItsOwn) {
  EXPECT_EQ(Problems(DenWith("")), std::vector<std::string>{});
  // Problems after loading are all listed, also inside prefab uses, by their path in the scene.
  Write("prefabs/den.json", R"({"object": {"name": "Den", "components": [{"type": "Den"}]}})");
  // The prefab's den sets neither reference, which gives two lines, and least 3 over the default
  // most 2 gives the third. The use's own name "North" replaces the prefab's "Den" in the path.
  std::vector<std::string> lines = Problems(
      R"({"name": "Hill", "children": [{"prefab": "den", "name": "North"}]}, )" + DenWith(R"("least": 3)"));
  // Stops the test on a wrong count, since the lines below index the list.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with(R"(FILE: object "Hill/North", component "Den", field "area")"))
      << lines[0];
  EXPECT_TRUE(lines[1].starts_with(R"(FILE: object "Hill/North", component "Den", field "exits")"))
      << lines[1];
  EXPECT_TRUE(lines[2].starts_with(R"(FILE: object "Den", component "Den", field "least")")) << lines[2];
}

TEST_F(SceneValidation, AValueOutOfRangeIsRefusedAndTheFieldKeepsItsValue) {
  Den den;
  den.count = 7;
  // The accessor works on the Component base and reaches `count` through the description, so the
  // range is checked without any scene file.
  const MemberField<Component>* count = Registry::Of<Den>().FindField("count");
  // Reading a whole number looks up no object, so this resolver only fills the parameter and drops
  // its callback.
  struct NoRefs : RefResolver {
    void Resolve(const std::string&, std::function<void(Object&)>) override {}
  } none;
  // Being one below the least value, -1 throws, and the 7 set above must survive. 100 is then
  // accepted because the range includes its greatest value.
  EXPECT_THROW(count->from_json(den, -1, none), FieldError);
  EXPECT_EQ(den.count, 7);
  count->from_json(den, 100, none);
  EXPECT_EQ(den.count, 100);
}

TEST_F(SceneValidation, AFlagThatDoesNotFitItsFieldIsAMistakeAtRegistration) {
  EXPECT_THROW(Registry::Register<Mistaken>("Mistaken"), std::logic_error);
  // The failed registration must leave no half-described type behind to be found by name.
  EXPECT_EQ(Registry::Find("Mistaken"), nullptr);
}

TEST_F(SceneValidation, ARequiredReferenceLeftEmptyIsLoggedOnceWhenTheComponentStarts) {
  test::LogCapture log;
  Object& filled = engine->CreateObject("Filled");
  Den& den = filled.AddComponent<Den>();
  den.area = &filled;  // set by code after the component is added, before its start
  den.exits = {&filled};
  Object& bare = engine->CreateObject("Pack");
  Object& empty = engine->CreateObject("Den", &bare);
  // `exits` is filled so that `area` is the only empty required reference in the scene.
  empty.AddComponent<Den>().exits = {&filled};
  // The component starts once, so the second frame is there to show that the message is not
  // repeated.
  engine->RunFrame(1 / 60.f);
  engine->RunFrame(1 / 60.f);
  // Counts across the whole log, so a message about the filled den would fail this too.
  EXPECT_EQ(log.Lines().Count("field \""), 1u);
  EXPECT_TRUE(log.Lines().Contains(
      R"(object "Pack/Den", component "Den", field "area": the reference is required but empty)"));
}

}  // namespace
}  // namespace wh
