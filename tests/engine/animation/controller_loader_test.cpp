// Controller files: what a good file turns into, and that every kind of mistake is refused with the file
// and the element named.
#include "engine/animation/controller_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "engine/core/type_registry.h"

namespace wh::test {
namespace {

using ::testing::HasSubstr;

// Parses the JSON text directly, so no file is written. The sample avoids values that could come
// out right by accident: the default state is not the first, events are out of time order,
// behaviours are not alphabetical, and optional keys appear in one element and are left out of
// another.
TEST_F(AnimationTest, ControllerFileReadsEveryElement) {
  AnimatorController c = ParseAnimatorController(Json::parse(R"({
    "parameters": [{"name": "Moving", "type": "bool", "default": true},
                   {"name": "Speed", "type": "float", "default": 0.5}, {"name": "Jump", "type": "trigger"}],
    "default_state": "Walk",
    "states": [
      {"name": "Idle", "clip": {"name": "idle", "length": 2, "loop": true}},
      {"name": "Walk", "speed": 1.5, "behaviours": ["JournalB", "JournalA"],
       "clip": {"name": "walk_cycle", "length": 1.25, "loop": true,
                "events": [{"time": 0.75, "operation": "Step", "argument": 2},
                           {"time": 0.25, "operation": "Step"}]},
       "transitions": [{"to": "Idle", "exit_time": 0.5, "duration": 0.2,
                        "conditions": [{"parameter": "Moving", "equals": false},
                                       {"parameter": "Speed", "less": 0.1}]}]}
    ],
    "any_state_transitions": [{"to": "Idle",
                               "conditions": [{"parameter": "Jump"}, {"parameter": "Speed", "greater": 2}]}]
  })"),
                                                 "deer.json");
  // ASSERT stops the test here on a wrong count, because the lines below index into the vector and
  // would read past its end.
  ASSERT_EQ(c.parameters.size(), 3u);
  EXPECT_EQ(c.parameters[0].type, ParameterType::Bool);
  // Defaults of all three types share one float field: true becomes 1.0, a float is kept as given,
  // and the trigger, which gives no default, gets 0.
  EXPECT_EQ(c.parameters[0].default_value, 1.0f);
  EXPECT_EQ(c.parameters[1].default_value, 0.5f);
  EXPECT_EQ(c.parameters[2].type, ParameterType::Trigger);
  EXPECT_EQ(c.parameters[2].default_value, 0.0f);
  // States are referred to by their index in the list, not by name: "Walk" is the second entry, so
  // 1.
  EXPECT_EQ(c.default_state, 1u);

  const AnimatorState& walk = c.states[1];
  EXPECT_EQ(walk.speed, 1.5f);
  // Behaviours keep the order of the file. "JournalB" is listed before "JournalA" so that a sort
  // by name would fail here.
  EXPECT_EQ(walk.behaviours, (std::vector<std::string>{"JournalB", "JournalA"}));
  EXPECT_EQ(walk.clip.name, "walk_cycle");
  EXPECT_EQ(walk.clip.length, 1.25f);
  EXPECT_TRUE(walk.clip.loop);
  ASSERT_EQ(walk.clip.events.size(), 2u);  // sorted by time
  EXPECT_EQ(walk.clip.events[0].time, 0.25f);
  // An event without "argument" holds null, which stays distinct from a written 0. The argument 2
  // travels with its event: written first at 0.75, it ends up at index 1 after the sort.
  EXPECT_TRUE(walk.clip.events[0].argument.is_null());
  EXPECT_EQ(walk.clip.events[1].argument, 2);
  // Leaving out "events" is allowed and gives an empty list.
  EXPECT_TRUE(c.states[0].clip.events.empty());

  ASSERT_EQ(walk.transitions.size(), 1u);
  const AnimatorTransition& t = walk.transitions[0];
  EXPECT_EQ(t.to, 0u);
  EXPECT_EQ(t.exit_time, 0.5f);
  // Exact comparison is fine for 0.2 and for the 0.1 below, as long as the file's number is
  // narrowed to float: that gives the same value as the literal.
  EXPECT_EQ(t.duration, 0.2f);
  ASSERT_EQ(t.conditions.size(), 2u);
  // The kind follows from the parameter's declared type together with the comparison key: "Moving"
  // is a bool with "equals", "Speed" a float with "less".
  EXPECT_EQ(t.conditions[0].kind, ConditionKind::BoolEquals);
  EXPECT_FALSE(t.conditions[0].equals);
  EXPECT_EQ(t.conditions[1].kind, ConditionKind::FloatLess);
  EXPECT_EQ(t.conditions[1].threshold, 0.1f);

  ASSERT_EQ(c.any_state_transitions.size(), 1u);
  // A missing exit time stays unset rather than becoming 0, so code can tell "no exit time" from
  // "exit at 0".
  EXPECT_FALSE(c.any_state_transitions[0].exit_time.has_value());
  // A trigger condition names only its parameter; the declared type of "Jump" alone selects this
  // kind.
  EXPECT_EQ(c.any_state_transitions[0].conditions[0].kind, ConditionKind::Trigger);
  EXPECT_EQ(c.any_state_transitions[0].conditions[1].kind, ConditionKind::FloatGreater);
}

// Table-driven: each text is saved as a real file and loaded, and must raise a LoadError that
// holds both the path and the expected message.
TEST_F(AnimationTest, BadControllerFileNamesTheFileAndTheElement) {
  // Each case breaks one element of a small good file.
  const std::string params =
      R"("parameters": [{"name": "Moving", "type": "bool"}, {"name": "Speed", "type": "float"},
                                               {"name": "Jump", "type": "trigger"}])";
  // Wraps one transition in an otherwise good file with a parameter of each type. "Idle" is the
  // only state, so "to": "Idle" is a valid self-transition and any other target is unknown.
  auto with_transition = [&](const std::string& transition) {
    return "{" + params + R"(, "states": [{"name": "Idle", "clip": {"name": "idle", "length": 1},
                                           "transitions": [)" +
           transition + "]}]}";
  };
  struct Case {
    std::string json;
    // Matched as a substring, so it may leave out the start or end of the real text. "must not be
    // below 0", for example, also matches "must not be below 0.01".
    std::string message;
  };
  // Some texts hold two mistakes and so pin the order of checks: an unknown top-level key and a
  // bad parameter are both reported ahead of the empty "states" list. A state is named by index
  // while its name is missing or duplicated, and by name otherwise. Of the huge numbers, 1e40
  // still fits a double and reaches the loader's own limit, while 1e999 does not and is refused
  // during parsing. The 300 brackets are all closed, leaving depth as the only fault.
  const Case cases[] = {
      {"[]", "top level: expected an object, found a list"},
      {"{}", "top level: needs \"states\""},
      {R"({"states": [], "layers": 2})", "top level: unknown key \"layers\""},
      {R"({"states": []})", "states: needs at least one state"},
      {R"({"states": [{"clip": {}}]})", "states[0]: needs \"name\""},
      {R"({"parameters": [{"name": "Speed", "type": "int"}], "states": []})",
       "parameter \"Speed\": \"type\": unknown type \"int\" (known: bool, float, trigger)"},
      {R"({"parameters": [{"name": "A", "type": "bool"}, {"name": "A", "type": "float"}], "states": []})",
       "parameter \"A\": declared twice"},
      {R"({"parameters": [{"name": "A", "type": "bool", "default": 1}], "states": []})",
       "parameter \"A\": \"default\": expected true or false, found a whole number"},
      {R"({"states": [{"name": "Idle", "clip": {"name": "a", "length": 1}},
                      {"name": "Idle", "clip": {"name": "b", "length": 1}}]})",
       "states[1]: a second state named \"Idle\""},
      {R"({"states": [{"name": "Idle"}]})", "state \"Idle\": needs \"clip\""},
      {R"({"states": [{"name": "Idle", "clip": {"name": "idle", "length": -1}}]})",
       "state \"Idle\", clip: \"length\": must not be below 0"},
      {R"({"states": [{"name": "Idle", "clip": {"name": "idle", "length": 1, "loops": true}}]})",
       "state \"Idle\", clip: unknown key \"loops\""},
      {R"({"states": [{"name": "Idle", "clip": {"name": "idle", "length": 1,
                                                "events": [{"time": 0.5, "operation": "Step"},
                                                           {"time": 2, "operation": "Step"}]}}]})",
       "state \"Idle\", clip, events[1]: \"time\": beyond the clip's length"},
      {R"({"states": [{"name": "Idle", "clip": {"name": "idle", "length": 1,
                                                "events": [{"time": 0.5, "operation": "Say",
                                                            "argument": [1]}]}}]})",
       "state \"Idle\", clip, events[0]: \"argument\": expected a text, number or true/false, found a list"},
      {R"({"states": [{"name": "Idle", "speed": "fast", "clip": {"name": "idle", "length": 1}}]})",
       "state \"Idle\": \"speed\": expected a number, found a text"},
      {R"({"states": [{"name": "Idle", "clip": {"name": "idle", "length": 1},
                      "behaviours": ["JournalA", "Nope"]}]})",
       "state \"Idle\", behaviours[1]: no state behaviour type is registered as \"Nope\""},
      {with_transition(R"({"to": "Run", "conditions": [{"parameter": "Jump"}]})"),
       "state \"Idle\", transitions[0]: \"to\": no state is named \"Run\""},
      {with_transition(R"({"to": "Idle"})"),
       "state \"Idle\", transitions[0]: needs \"conditions\" or an \"exit_time\""},
      {with_transition(R"({"to": "Idle", "exit_time": -0.5})"),
       "state \"Idle\", transitions[0]: \"exit_time\": must not be below 0"},
      {with_transition(
           R"({"to": "Idle", "conditions": [{"parameter": "Moving", "equals": true},
                                            {"parameter": "Jumps"}]})"),
       "state \"Idle\", transitions[0], conditions[1]: \"parameter\": no parameter is named \"Jumps\""},
      {with_transition(R"({"to": "Idle", "conditions": [{"parameter": "Moving", "greater": 1}]})"),
       "conditions[0]: \"Moving\" is a bool: compare it with \"equals\" only"},
      {with_transition(R"({"to": "Idle", "conditions": [{"parameter": "Speed", "equals": true}]})"),
       "conditions[0]: \"Speed\" is a float: give one of \"greater\" or \"less\""},
      {with_transition(R"({"to": "Idle", "conditions": [{"parameter": "Speed", "greater": 1, "less": 2}]})"),
       "conditions[0]: \"Speed\" is a float: give one of \"greater\" or \"less\""},
      {with_transition(R"({"to": "Idle", "conditions": [{"parameter": "Jump", "equals": true}]})"),
       "conditions[0]: \"Jump\" is a trigger: it takes no comparison"},
      {with_transition(R"({"to": "Idle", "conditions": [{"parameter": "Moving", "equal": true}]})"),
       "conditions[0]: unknown key \"equal\""},
      {"{" + params + R"(, "states": [{"name": "Idle", "clip": {"name": "idle", "length": 1}}],
                          "any_state_transitions": [{"to": "Idle",
                                                     "conditions": [{"parameter": "Speed"}]}]})",
       "any_state_transitions[0], conditions[0]: \"Speed\" is a float"},
      {R"({"default_state": "Run", "states": [{"name": "Idle", "clip": {"name": "idle", "length": 1}}]})",
       "default_state: no state is named \"Run\""},
      // Bounds that keep one frame from covering an unbounded number of passes.
      {R"({"states": [{"name": "Idle", "speed": 1e30, "clip": {"name": "idle", "length": 1, "loop": true}}]})",
       "state \"Idle\": \"speed\": must not be above 100"},
      {R"({"states": [{"name": "Idle", "clip": {"name": "idle", "length": 1e-9, "loop": true}}]})",
       "state \"Idle\", clip: \"length\": must not be below 0.01"},
      {R"({"states": [{"name": "Idle", "clip": {"name": "idle", "length": 1e40}}]})",
       "state \"Idle\", clip: \"length\": must not be above 3600"},
      // What the JSON library itself refuses is a load error too.
      {R"({"states": [{"name": "Idle", "clip": {"name": "idle", "length": 1e999}}]})", "number overflow"},
      {std::string(300, '[') + std::string(300, ']'), "nested deeper than"},
  };
  for (const Case& c : cases) {
    // Every case reuses the name "bad", so the write has to come before the load in each pass.
    WriteController("bad", c.json);
    const std::string file = (Folder() / "bad.json").string();
    try {
      // Only LoadError is caught below. Any other exception type, such as one straight from the
      // JSON library, leaves the test body and fails the test.
      LoadAnimatorController(Folder() / "bad.json");
      // Not fatal, so the remaining cases still run; the JSON is printed because cases have no
      // names of their own.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const LoadError& e) {
      EXPECT_THAT(e.what(), HasSubstr(file + ": ")) << c.json;
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.json;
    }
  }
}

// Covers two failures that come before any element can be named: a file that was never written,
// and one whose text ends inside the "states" list.
TEST_F(AnimationTest, UnreadableControllerFileIsNamed) {
  WriteController("truncated", R"({"states": [)");
  for (const char* name : {"missing", "truncated"}) {
    const std::string file = (Folder() / (std::string(name) + ".json")).string();
    try {
      LoadAnimatorController(file);
      ADD_FAILURE() << name;
    } catch (const LoadError& e) {
      // Only the path prefix is checked, which leaves the wording of the reason free to change.
      EXPECT_THAT(e.what(), HasSubstr(file + ": ")) << name;
    }
  }
}

}  // namespace
}  // namespace wh::test
