// The console's line protocol and its commands, driven through string streams and Handle().
#include <sstream>
#include <vector>

#include "console_fixture.h"
#include "engine/core/type_registry.h"

namespace wh::test {
namespace {

// Checks the console from the outside: JSON commands go in, and the tests look at the replies and
// at the engine, input, log and preferences behind them. Tests of the line protocol feed a whole
// script to Run and split its output with this helper, which throws on any line that is not JSON;
// most others send single commands through the fixture's Ok and Send. Order matters in many of
// them, because a scene load or a host message takes effect only with a later `step`. The frame
// rounding is tested on its own, without a console.
std::vector<Json> Replies(const std::string& text) {
  std::vector<Json> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) out.push_back(Json::parse(line));
  return out;
}

// Sends all bad lines in a single Run, so that each one also has to leave the console fit for the
// next. Reply i belongs to case i, which holds only while every line gets exactly one reply.
TEST_F(ConsoleTest, EveryBadLineGetsOneFailureAndTheConsoleGoesOn) {
  struct Case {
    std::string line;
    std::string error;  // a part of the expected message
  };
  // Several numbers are picked to catch silent wrapping. 18446744073709551615 is 2^64 - 1 and
  // would become -1 in a signed 64-bit integer. 4294967297 is 2^32 + 1 and -4294967295 is 1 -
  // 2^32: cut to 32 bits, both would become 1, a valid layer and a valid count, and the write
  // would pass unnoticed. 3000000000 lies above the largest 32-bit int. When a new case is added,
  // its line must not contain a newline, or it would count as two.
  const std::vector<Case> cases = {
      {"not json", "not valid JSON"},
      {R"({"cmd": "step", "frames": 1)", "not valid JSON"},
      {"[1, 2]", "JSON object"},
      {R"({"frames": 1})", "missing \"cmd\""},
      {R"({"cmd": 5})", "\"cmd\" must be a text"},
      {R"({"cmd": "fly"})", "unknown command \"fly\""},
      {R"({"cmd": "step"})", "either \"frames\" or \"seconds\""},
      {R"({"cmd": "step", "frames": 1, "seconds": 1})", "either \"frames\" or \"seconds\""},
      {R"({"cmd": "step", "frame": 1})", "unknown argument \"frame\""},
      {R"({"cmd": "step", "frames": -1})", "from 0 to"},
      {R"({"cmd": "step", "frames": 1.5})", "whole number"},
      {R"({"cmd": "step", "frames": "2"})", "whole number"},
      {R"({"cmd": "step", "frames": 1e30})", "from 0 to"},
      {R"({"cmd": "step", "frames": 18446744073709551615})", "from 0 to"},
      {R"({"cmd": "step", "seconds": -0.5})", "from 0 to"},
      {R"({"cmd": "tree", "path": "Herd/Nobody"})", "no object at \"Herd/Nobody\""},
      {R"({"cmd": "get"})", "missing argument \"path\""},
      {R"({"cmd": "get", "path": "Nowhere"})", "no object at \"Nowhere\""},
      {R"({"cmd": "get", "path": "Herd", "field": "speed"})", "objects have no field \"speed\""},
      {R"({"cmd": "get", "path": "Herd", "field": "position.3"})", "not an index"},
      {R"({"cmd": "get", "path": "Herd", "field": "position..1"})", "empty part"},
      {R"({"cmd": "get", "path": "Herd/Leader", "component": "Missing"})",
       "no component type is named \"Missing\""},
      {R"({"cmd": "get", "path": "Herd/Follower", "component": "Probe"})", "\"Herd/Follower\" has no Probe"},
      {R"({"cmd": "get", "path": "Herd/Leader", "component": "Probe", "field": "nope"})",
       "Probe has no field \"nope\""},
      {R"({"cmd": "get", "path": "Herd/Leader", "component": "Probe", "field": "stats.thirst"})",
       "stats has no member \"thirst\""},
      {R"({"cmd": "get", "path": "Herd/Leader", "component": "Probe", "field": "counts.7"})", "not an index"},
      {R"({"cmd": "get", "path": "Herd/Leader", "component": "Probe", "field": "mood.x"})", "has no parts"},
      {R"({"cmd": "set", "path": "Herd", "field": "active_in_hierarchy", "value": false})", "read-only"},
      {R"({"cmd": "set", "path": "Herd", "field": "children", "value": []})", "read-only"},
      {R"({"cmd": "set", "path": "Herd", "field": "layer", "value": 40})", "0 to 31"},
      {R"({"cmd": "set", "path": "Herd", "field": "layer", "value": 4294967297})", "outside the whole numbers"},
      {R"({"cmd": "set", "path": "Herd/Leader", "component": "Probe", "field": "counts.1", "value": -4294967295})",
       "outside the whole numbers"},
      {R"({"cmd": "set", "path": "Herd", "field": "layer", "value": "Sky"})", "no layer is named \"Sky\""},
      {R"({"cmd": "set", "path": "Herd", "field": "name", "value": ""})", "cannot be empty"},
      {R"({"cmd": "set", "path": "Herd", "field": "position", "value": [1, 2]})", "list of 3"},
      {R"({"cmd": "set", "path": "Herd", "field": "parent", "value": "Herd/Leader"})", "itself or inside it"},
      {R"({"cmd": "set", "path": "Herd", "field": "parent", "value": "Nowhere"})", "no object at"},
      {R"({"cmd": "set", "path": "Herd", "value": 1})", "name the field"},
      {R"({"cmd": "set", "path": "Herd", "field": "tag"})", "missing argument \"value\""},
      {R"({"cmd": "set", "path": "Herd/Leader", "component": "Probe", "field": "stats.hunger", "value": "lots"})",
       "Probe.stats.hunger: hunger: expected a whole number"},
      {R"({"cmd": "set", "path": "Herd/Leader", "component": "Probe", "field": "target", "value": "Nowhere"})",
       "no object at \"Nowhere\""},
      {R"({"cmd": "set", "path": "Herd/Leader", "component": "Probe", "field": "mood", "value": "Sleepy"})",
       "unknown value \"Sleepy\""},
      {R"({"cmd": "set", "path": "Herd/Leader", "component": "Probe", "field": "enabled", "value": 1})",
       "expected true or false"},
      {R"({"cmd": "call", "path": "Herd/Leader", "component": "Probe", "method": "Hide", "args": ["x"]})",
       "not bindable"},
      {R"({"cmd": "call", "path": "Herd/Leader", "component": "Probe", "method": "Add", "args": [1]})",
       "expected 2 argument(s)"},
      {R"({"cmd": "call", "path": "Herd/Leader", "component": "Probe", "method": "Add", "args": [1, "x"]})",
       "expected a whole number"},
      {R"({"cmd": "call", "path": "Herd/Leader", "component": "Probe", "method": "Add", "args": 1})",
       "must be a list"},
      {R"({"cmd": "call", "path": "Herd/Leader", "component": "Probe", "method": "Fly"})",
       "no method \"Fly\""},
      {R"({"cmd": "click", "path": "Herd"})", "no UI layer in this build"},
      {R"({"cmd": "screenshot", "path": "/tmp/x.png"})", "no renderer while headless"},
      {R"({"cmd": "stick", "x": 2, "y": 0})", "\"x\" must be from -1 to 1"},
      {R"({"cmd": "stick", "x": 0})", "missing argument \"y\""},
      {R"({"cmd": "key", "key": "T", "state": "pressed"})", "\"down\" or \"up\""},
      {R"({"cmd": "key", "key": "", "state": "down"})", "must not be empty"},
      {R"({"cmd": "log", "since": -1})", "from 0 to"},
      {R"({"cmd": "prefs", "all": true})", "unknown argument \"all\""},
      {R"({"cmd": "prefs_set", "key": "Gold", "value": true})", "a number or a text"},
      {R"({"cmd": "prefs_set", "key": "Gold", "value": 2.5, "type": "int"})", "whole number"},
      {R"({"cmd": "prefs_set", "key": "Gold", "value": 3000000000})", "from -2147483648 to 2147483647"},
      {R"({"cmd": "prefs_set", "key": "Gold", "value": "x", "type": "float"})", "must be a number"},
      {R"({"cmd": "prefs_set", "key": "Gold", "value": 1, "type": "text"})", "must be a text"},
      {R"({"cmd": "prefs_set", "key": "Gold", "value": 1, "type": "bool"})",
       "\"int\", \"float\" or \"text\""},
      {R"({"cmd": "prefs_set", "key": "", "value": 1})", "must not be empty"},
      {R"({"cmd": "host", "object": "Leader", "method": "Hide"})", "missing argument \"arg\""},
      {R"({"cmd": "hostcalls", "since": "1"})", "whole number"},
      {R"({"cmd": "load", "scene": "nowhere"})", "no scene file"},
      {R"({"cmd": "load", "scene": "../prefabs/player"})", "not a scene name"},
      {R"({"cmd": "load", "scene": ".hidden"})", "not a scene name"},
      {R"({"cmd": "quit", "now": true})", "unknown argument \"now\""},
      // What the JSON library refuses gets a plain reason, not the library's own exception text.
      {R"({"cmd": "step", "frames": 1e999})", "not valid JSON: number overflow"},
      {R"({"cmd": "prefs_set", "key": "Gold", "value": -1e400})", "not valid JSON: number overflow"},
      {R"({"cmd": "set", "path": "Herd", "field": "tag", "value": )" + std::string(100, '[') +
           std::string(100, ']') + "}",
       "nested deeper than 64"},
      // The whole line counts: what follows a NUL must not be dropped unseen.
      {std::string(R"({"cmd": "step", "frames": 1})") + '\0' + R"({"cmd": "quit"})", "NUL byte"},
      {std::string(R"({"cmd": "step", "frames": 1)") + '\0' + "}", "NUL byte"},
  };
  // Puts a real file where "../prefabs/player" leads from the scenes folder, so that case can fail
  // only on the scene name and not on a missing file.
  data.Write("prefabs/player.json", R"({"object": {"name": "Player"}})");
  std::string input;
  for (const Case& c : cases) input += c.line + "\n";
  // One good command closes the script. It has no newline at the end, so Run must also handle an
  // unfinished last line.
  input += R"({"cmd": "step", "frames": 1})";
  std::istringstream in(input);
  std::ostringstream out;
  console.Run(in, out);

  std::vector<Json> replies = Replies(out.str());
  // Must stop the test on a mismatch, since the loop below indexes the replies by case number.
  ASSERT_EQ(replies.size(), cases.size() + 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    EXPECT_EQ(replies[i]["ok"], false);
    // A reply without "error" gives an empty text here, so the check fails and prints the reply
    // instead of throwing.
    EXPECT_NE(replies[i].value("error", "").find(cases[i].error), std::string::npos) << replies[i].dump();
    // The JSON library starts its exception texts with this marker, so finding it means that a raw
    // library message got through.
    EXPECT_EQ(replies[i].value("error", "").find("json.exception"), std::string::npos) << replies[i].dump();
  }
  // None of the refused commands ran a frame or changed what they named.
  EXPECT_EQ(replies.back()["ok"], true);
  // Several refused lines also ask for one frame, such as the one with both "frames" and "seconds"
  // or the ones with a NUL. Had one of them run, the number would be higher.
  EXPECT_EQ(replies.back()["frame"], 1);
  EXPECT_EQ(engine.FindPath("Herd")->Layer(), 0);
  EXPECT_EQ(engine.FindPath("Herd")->Parent(), nullptr);
  EXPECT_EQ(probe->stats.hunger, 50);
  EXPECT_EQ(probe->hides, 0);
  EXPECT_TRUE(prefs->All().empty());
}

TEST_F(ConsoleTest, RunStopsAtQuitAndSkipsBlankLines) {
  // Holds an empty line, a line of spaces and a command ending in \r\n, whose \r must not spoil
  // the parsing. The last step stands after `quit` and must not run.
  std::istringstream in(
      "\n{\"cmd\": \"step\", \"frames\": 2}\r\n   \n{\"cmd\": \"quit\"}\n{\"cmd\": \"step\", \"frames\": "
      "5}\n");
  std::ostringstream out;
  console.Run(in, out);
  std::vector<Json> replies = Replies(out.str());
  // Two replies for four lines with content or spaces: blank ones get no answer at all, and
  // neither does the command after `quit`.
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0]["frame"], 2);
  EXPECT_EQ(replies[1], Json({{"ok", true}}));
  EXPECT_TRUE(console.QuitRequested());
  // Would be 7 if the step of 5 had run as well.
  EXPECT_EQ(engine.GetTime().frame_count, 2u);
}

TEST_F(ConsoleTest, RunStopsWhenTheGameQuits) {
  engine.CreateObject("Exit").AddComponent<Quitter>();
  std::istringstream in("{\"cmd\": \"step\", \"frames\": 10}\n{\"cmd\": \"step\", \"frames\": 1}\n");
  std::ostringstream out;
  console.Run(in, out);
  std::vector<Json> replies = Replies(out.str());
  // The second step gets no reply: Run ends because the engine was asked to quit, though no `quit`
  // command was sent.
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["frame"], 1);  // the step ends with the frame that asked to quit
}

TEST_F(ConsoleTest, StepAdvancesAtTheFixedFrameTime) {
  // The fixture's console uses a frame time of 1/60 s, so one second takes 60 frames.
  Json reply = Ok({{"cmd", "step"}, {"seconds", 1.0}});
  EXPECT_EQ(reply["frame"], 60);
  EXPECT_NEAR(reply["time"].get<double>(), 1.0, 1e-4);
  EXPECT_NEAR(reply["unscaled_time"].get<double>(), 1.0, 1e-4);
  // The fixture builds its objects by hand and loads no scene, so the name is empty.
  EXPECT_EQ(reply["scene"], "");

  // Halves game time only. The next 60 frames add 0.5 s to `time`, giving 1.0 + 0.5 = 1.5, but a
  // full second to `unscaled_time`, giving 2.0.
  engine.GetTime().time_scale = 0.5f;
  reply = Ok({{"cmd", "step"}, {"frames", 60}});
  EXPECT_EQ(reply["frame"], 120);
  EXPECT_NEAR(reply["time"].get<double>(), 1.5, 1e-4);
  EXPECT_NEAR(reply["unscaled_time"].get<double>(), 2.0, 1e-4);
}

TEST(FramesCovering, RoundsUpToWholeFramesWithoutRoundingNoise) {
  struct Case {
    double seconds;
    float frame;
    int64_t frames;
  };
  // The float 0.02f is a little less than 0.02, so 0.5 / 0.02f comes out just above 25 and a plain
  // round-up would give 26 instead of 25. 0.51 s is 25.5 frames, a real remainder, and does need
  // 26. Any time above zero costs at least one frame, as 0.001 s shows, while zero costs none.
  for (Case c : {Case{1.0, 1.0f / 60, 60}, Case{10.0, 1.0f / 60, 600}, Case{0.001, 1.0f / 60, 1},
                 Case{0, 0.02f, 0}, Case{0.5, 0.02f, 25}, Case{0.51, 0.02f, 26}}) {
    EXPECT_EQ(FramesCovering(c.seconds, c.frame), c.frames) << c.seconds << " s at " << c.frame;
  }
}

TEST_F(ConsoleTest, TreeListsObjectsInHierarchyOrderWithInactiveOnes) {
  Json objects = Ok({{"cmd", "tree"}})["objects"];
  std::vector<std::string> paths;
  for (const Json& o : objects) paths.push_back(o["path"]);
  // Depth first: Herd's children come right after it, in the order they were created, before the
  // next root.
  EXPECT_EQ(paths, (std::vector<std::string>{"Herd", "Herd/Leader", "Herd/Follower", "Rock"}));
  // Compares the whole entry, so a key added to or dropped from the tree reply fails here.
  EXPECT_EQ(objects[0], Json({{"path", "Herd"},
                              {"active", true},
                              {"tag", "Animal"},
                              {"layer", 0},
                              {"components", Json::array()}}));
  // Components appear under their registered names, in the order the fixture adds them.
  EXPECT_EQ(objects[1]["components"], Json({"Probe", "DemoTicker"}));
  EXPECT_EQ(objects[3]["active"], false);

  // A path limits the listing to that object and what is below it, but the entries keep their full
  // paths from the root.
  Json subtree = Ok({{"cmd", "tree"}, {"path", "Herd/Leader"}})["objects"];
  ASSERT_EQ(subtree.size(), 1u);
  EXPECT_EQ(subtree[0]["path"], "Herd/Leader");
}

// A scene that fails to load during a game leaves the step's reply and the frame as they always are.
TEST_F(ConsoleTest, ABrokenSceneSwitchIsLoggedAndTheStepGoesOn) {
  // Valid JSON with a good first object; the fault sits one level down, in a child whose name is
  // not a text. Having no usable name, that child appears in the log by its index, as "Grass/#0".
  data.Write("scenes/broken.json", R"({"objects": [{"name": "Grass", "children": [{"name": false}]}]})");
  // The command succeeds although the content is bad. A missing file is refused in the reply, but
  // a fault inside the file is reported through the log.
  Ok({{"cmd", "load"}, {"scene", "broken"}});
  Json step = Ok({{"cmd", "step"}, {"frames", 2}});
  // Both frames must run: the failed switch may not cut the step short.
  EXPECT_EQ(step["frame"], 2);
  EXPECT_EQ(step["scene"], engine.ActiveScene().Name());
  // The old scene must still be whole, so it cannot have been torn down before the new one proved
  // loadable.
  EXPECT_NE(engine.FindPath("Herd"), nullptr);
  EXPECT_TRUE(ring->Contains("broken.json: object \"Grass/#0\", field \"name\": expected a text"));
  EXPECT_TRUE(ring->Contains("the current scene stays"));
}

TEST_F(ConsoleTest, TreeAndPathsReachSurvivingObjects) {
  Object& keeper = engine.CreateObject("Keeper");
  engine.CreateObject("Child", &keeper);
  // Called on the root only; Child has to come along with it.
  keeper.SurviveSceneSwitch();
  data.Write("scenes/meadow.json", R"({"objects": [{"name": "Grass"}]})");
  Ok({{"cmd", "load"}, {"scene", "meadow"}});
  EXPECT_EQ(Ok({{"cmd", "step"}, {"frames", 1}})["scene"], "meadow");

  Json objects = Ok({{"cmd", "tree"}})["objects"];
  std::vector<std::string> paths;
  for (const Json& o : objects) paths.push_back(o["path"]);
  // Herd and Rock went with the old scene. Survivors are listed after the new scene's own objects.
  EXPECT_EQ(paths, (std::vector<std::string>{"Grass", "Keeper", "Keeper/Child"}));
  EXPECT_EQ(Ok({{"cmd", "get"}, {"path", "Keeper/Child"}, {"field", "name"}})["value"], "Child");
}

TEST_F(ConsoleTest, CallRunsBindableOperations) {
  EXPECT_EQ(Ok({{"cmd", "call"},
                {"path", "Herd/Leader"},
                {"component", "Probe"},
                {"method", "Add"},
                {"args", {2, 3}}})["result"],
            5);
  // "args" may be left out for a method without parameters. Touch returns nothing, which is
  // answered as null.
  Json reply = Ok({{"cmd", "call"}, {"path", "Herd/Leader"}, {"component", "Probe"}, {"method", "Touch"}});
  EXPECT_TRUE(reply["result"].is_null());
  EXPECT_EQ(probe->touches, 1);
}

TEST_F(ConsoleTest, CallTakesObjectsAndComponentsByPathAndAnswersThemAsPaths) {
  // Uses Send rather than Ok, because the calls below include some that must fail.
  auto call = [&](const Json& args) {
    return Send({{"cmd", "call"}, {"path", "Herd/Leader"}, {"component", "Probe"}, {"method", "Follow"},
                 {"args", args}});
  };
  // Both arguments are plain paths, and the parameter types decide what they become: the first
  // gives the object, the second the Probe on the object at that path. Follow answers the object's
  // name and adds "+probe" only if it got a component, which makes "Follower+probe".
  EXPECT_EQ(call({"Herd/Follower", "Herd/Leader"})["result"], "Follower+probe");
  // Null is passed on as a null pointer for both kinds of parameter.
  EXPECT_EQ(call({nullptr, nullptr})["result"], "none");
  // In turn: a path that finds no object, an object without the Probe the second parameter needs,
  // and a number in place of a path. Each error has to name the component and the method.
  for (const Json& bad : {Json{"Herd/Nobody", nullptr}, Json{"Herd", "Herd/Follower"}, Json{3, nullptr}}) {
    Json reply = call(bad);
    EXPECT_EQ(reply["ok"], false) << bad.dump();
    EXPECT_NE(reply["error"].get<std::string>().find("Probe.Follow"), std::string::npos) << reply.dump();
  }
  // A returned component is answered with the path of the object it sits on.
  EXPECT_EQ(Ok({{"cmd", "call"}, {"path", "Herd/Leader"}, {"component", "Probe"}, {"method", "Self"}})["result"],
            "Herd/Leader");
}

TEST_F(ConsoleTest, StickAndKeysReachTheInput) {
  Ok({{"cmd", "stick"}, {"x", 0.5}, {"y", -1}});
  // The stick sets the axes at once; no step is needed before reading them.
  EXPECT_EQ(engine.GetInput().GetAxis("Horizontal"), 0.5f);
  EXPECT_EQ(engine.GetInput().GetAxis("Vertical"), -1.0f);

  Ok({{"cmd", "key"}, {"key", "T"}, {"state", "down"}});
  // GetKeyDown and GetKeyUp tell of a change and GetKey of a held key. Each change is therefore
  // followed by a single frame before the check, so the queries speak of that frame.
  Ok({{"cmd", "step"}, {"frames", 1}});
  EXPECT_TRUE(engine.GetInput().GetKeyDown("T"));
  Ok({{"cmd", "key"}, {"key", "T"}, {"state", "up"}});
  Ok({{"cmd", "step"}, {"frames", 1}});
  EXPECT_FALSE(engine.GetInput().GetKey("T"));
  EXPECT_TRUE(engine.GetInput().GetKeyUp("T"));
}

TEST_F(ConsoleTest, LogReadsTheRingFromALineNumber) {
  // Line numbers belong to the static Log, which outlives the fixture, so the test takes the
  // current number instead of assuming where counting starts.
  uint64_t first = Log::NextLineNumber();
  Log::Info("first");
  Log::Error("second");
  Json reply = Ok({{"cmd", "log"}, {"since", first}});
  EXPECT_EQ(reply["lines"],
            Json::parse(R"([{"n": )" + std::to_string(first) + R"(, "level": "info", "text": "first"},
      {"n": )" + std::to_string(first + 1) +
                        R"(, "level": "error", "text": "second"}])"));
  // "next" is one past the last line: if `first` were 5, the two lines would be 5 and 6 and "next"
  // 7.
  EXPECT_EQ(reply["next"], first + 2);
  // Passing "next" back as "since" repeats nothing, so a caller can poll the log this way.
  EXPECT_EQ(Ok({{"cmd", "log"}, {"since", reply["next"]}})["lines"], Json::array());
}

TEST_F(ConsoleTest, PrefsKeepTheTypeTheValueOrTheArgumentGives) {
  // Without a "type", the JSON value decides: a whole number is kept as Int, a number with a
  // fraction as a float, a string as text.
  Ok({{"cmd", "prefs_set"}, {"key", "Gold"}, {"value", 120}});
  // 0.1 has no exact float. Widened to a double, the stored value would read 0.10000000149011612
  // and fail the comparison below.
  Ok({{"cmd", "prefs_set"}, {"key", "Volume"}, {"value", 0.1}});
  Ok({{"cmd", "prefs_set"}, {"key", "Name"}, {"value", "Tusk"}});
  // "type" overrides what the value suggests: 3 is kept as a float, and 4.0 is accepted as an int
  // because it has no fraction, whereas 2.5 is refused.
  Ok({{"cmd", "prefs_set"}, {"key", "Speed"}, {"value", 3}, {"type", "float"}});
  Ok({{"cmd", "prefs_set"}, {"key", "Level"}, {"value", 4.0}, {"type", "int"}});
  EXPECT_EQ(prefs->Find("Gold")->type, PrefValue::Type::Int);
  EXPECT_EQ(prefs->Find("Speed")->type, PrefValue::Type::Float);
  EXPECT_EQ(prefs->GetInt("Level"), 4);
  // Floats come back as the shortest decimal of the stored float, not its double widening.
  EXPECT_EQ(Ok({{"cmd", "prefs"}})["values"],
            Json::parse(R"({"Gold": 120, "Level": 4, "Name": "Tusk", "Speed": 3.0, "Volume": 0.1})"));

  Ok({{"cmd", "prefs_delete_all"}});
  EXPECT_EQ(Ok({{"cmd", "prefs"}})["values"], Json::object());
}

TEST_F(ConsoleTest, HostMessagesArriveBeforeTheNextFrame) {
  // The object is given by its name, not by its path. Hide is registered with Receive and not with
  // Bind, so a host message reaches it while `call` refuses it.
  Ok({{"cmd", "host"}, {"object", "Leader"}, {"method", "Hide"}, {"arg", "shy"}});
  // The message waits until the next step, so nothing has happened yet.
  EXPECT_EQ(probe->hides, 0);
  Ok({{"cmd", "step"}, {"frames", 1}});
  EXPECT_EQ(probe->hides, 1);
  EXPECT_EQ(probe->last_hide, "shy");
}

TEST_F(ConsoleTest, HostCallsListWhatTheGameAskedOfTheHost) {
  // With no calls recorded, "next" is already 1, because calls are numbered from 1.
  EXPECT_EQ(Ok({{"cmd", "hostcalls"}}), Json::parse(R"({"ok": true, "calls": [], "next": 1})"));
  engine.GetHost().Call("ShowVideo", {"reward", "5"});
  engine.GetHost().Call("Vibrate");
  Json all = Ok({{"cmd", "hostcalls"}});
  EXPECT_EQ(all["calls"], Json::parse(R"([{"n": 1, "method": "ShowVideo", "args": ["reward", "5"]},
                                           {"n": 2, "method": "Vibrate", "args": []}])"));
  EXPECT_EQ(all["next"], 3);
  // "since" is inclusive: 2 returns call 2 and leaves out call 1.
  Json later = Ok({{"cmd", "hostcalls"}, {"since", 2}});
  ASSERT_EQ(later["calls"].size(), 1u);
  EXPECT_EQ(later["calls"][0]["method"], "Vibrate");
}

TEST_F(ConsoleTest, LoadSwitchesAtTheEndOfTheNextFrame) {
  data.Write("scenes/meadow.json", R"({"objects": [{"name": "Grass"}, {"name": "Pond"}]})");
  Ok({{"cmd", "load"}, {"scene", "meadow"}});
  // `load` only asks for the switch; the old scene stays in place until a frame has run.
  EXPECT_NE(engine.FindPath("Herd"), nullptr);
  // The switch comes at the end of this frame, before the reply is built, so the reply already
  // names the new scene.
  EXPECT_EQ(Ok({{"cmd", "step"}, {"frames", 1}})["scene"], "meadow");
  EXPECT_EQ(engine.FindPath("Herd"), nullptr);
  EXPECT_EQ(Ok({{"cmd", "tree"}})["objects"].size(), 2u);
}

TEST_F(ConsoleTest, ClickAndScreenshotUseTheHooksOnceSet) {
  Object* clicked = nullptr;
  // What the hook returns becomes "clicked". It answers whether the object is active in the
  // hierarchy, so the inactive Rock gives false in a reply that is still ok.
  console.Hooks().click = [&](Object& o) {
    clicked = &o;
    return o.ActiveInHierarchy();
  };
  EXPECT_EQ(Ok({{"cmd", "click"}, {"path", "Herd/Follower"}})["clicked"], true);
  EXPECT_EQ(clicked, engine.FindPath("Herd/Follower"));
  EXPECT_EQ(Ok({{"cmd", "click"}, {"path", "Rock"}})["clicked"], false);
  // The hook takes a reference, so a path that finds nothing has to be refused before the hook is
  // called.
  EXPECT_EQ(Send(Json{{"cmd", "click"}, {"path", "Nowhere"}})["error"], "no object at \"Nowhere\"");

  std::string saved;
  // The returned size becomes "width" and "height" in the reply. If the hook throws, the text of
  // the exception becomes the reply's error, word for word.
  console.Hooks().screenshot = [&](const std::string& path) {
    if (path.empty() || path[0] != '/') throw std::runtime_error("cannot write " + path);
    saved = path;
    return AutomationHooks::Size{320, 180};
  };
  Json shot = Ok({{"cmd", "screenshot"}, {"path", "/tmp/frame.png"}});
  EXPECT_EQ(shot, Json::parse(R"({"ok": true, "width": 320, "height": 180})"));
  EXPECT_EQ(saved, "/tmp/frame.png");
  EXPECT_EQ(Send(Json{{"cmd", "screenshot"}, {"path", "relative.png"}})["error"],
            "cannot write relative.png");
}

TEST_F(ConsoleTest, RepliesStayOneValidLineForInvalidUtf8) {
  // The byte 0xff never occurs in valid UTF-8, and the JSON library's dump throws on such text by
  // default. A log line holding it must still come out as a reply that parses.
  Log::Info("bad byte \xff here");
  // Starting from 0 takes in the bad line wherever the numbering stands by now.
  std::string reply = console.Handle(R"({"cmd": "log", "since": 0})");
  EXPECT_EQ(reply.find('\n'), std::string::npos);
  EXPECT_NO_THROW(Json::parse(reply));
}

}  // namespace
}  // namespace wh::test
