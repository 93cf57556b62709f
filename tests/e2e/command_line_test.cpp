// Whole-program runs without the console: the command line, headless runs to their end, the choice of the
// first scene, the log file, and scene files that cannot be loaded.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/core/type_registry.h"
#include "game_process.h"

namespace wh::e2e {
namespace {

// Counts newline characters, so a last line without one is left out: "a\nb" gives 1. A check for
// exactly one line therefore also requires the message to end in a newline.
size_t LineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// gtest builds a new fixture object for each test, so tests do not share a folder. Runs within one
// test do, and with it the store that With names, unless they make their own Scratch.
class CommandLineTest : public ::testing::Test {
 protected:
  // The arguments every run gets, so that no test reads the developer's data or store by accident.
  std::vector<std::string> With(std::vector<std::string> args, const std::string& data = DataDir()) const {
    // Added after the caller's own arguments. A test that needs another data folder passes it as
    // `data` instead of adding a second --data.
    args.insert(args.end(), {"--data", data, "--prefs", scratch / "prefs.sqlite"});
    return args;
  }

  Scratch scratch;
};

// Each case must fail in the same way: status 2, nothing on stdout and a single line on stderr.
// Only a part of the message is compared, so the words around it may change.
TEST_F(CommandLineTest, ABadCommandLineExitsWithStatus2AndOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // a part of the message
  };
  // Several values sit just outside a limit: 31 is one above the top level, and 4294967296 is one
  // above the largest 32-bit seed. "12abc" must be refused as a whole, not cut down to 12. "--seed
  // --headless" shows that a following option is not taken as the value, whereas "-1" is taken as
  // one and then fails the range.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"sandbox"}, "unexpected argument \"sandbox\""},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "--headless"}, "--seed needs a value"},
      {{"--seed", "abc"}, "--seed expects a whole number"},
      {{"--seed", "-1"}, "--seed expects a whole number from 0 to 4294967295"},
      {{"--seed", "4294967296"}, "from 0 to 4294967295"},
      {{"--seed", "12abc"}, "--seed expects a whole number"},
      {{"--level", "31"}, "--level expects a whole number from 0 to 30"},
      {{"--level", "-1"}, "--level expects"},
      {{"--dt", "0"}, "--dt expects a number from 0.0001 to 0.3333"},
      {{"--dt", "0.5"}, "--dt expects"},
      {{"--dt", "nan"}, "--dt expects"},
      {{"--dt", "1/60"}, "--dt expects"},
      {{"--frames", "1.5"}, "--frames expects a whole number"},
      {{"--frames", "999999999999"}, "--frames expects a whole number from 0 to 100000000"},
      {{"--seconds", "-2"}, "--seconds expects a number from 0"},
      {{"--frames", "10", "--seconds", "1"}, "--frames and --seconds cannot be used together"},
      {{"--automation", "--frames", "3"}, "leave out --frames and --seconds"},
      {{"--autoplay", "--screenshot", "a.png", "--frames", "1"}, "--autoplay plays by itself"},
      {{"--scene"}, "--scene needs a value"},
      {{"--scene", "../secrets"}, "--scene expects a scene name"},
      {{"--headless", "--headless"}, "--headless is given twice"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--prefs="}, "--prefs expects a path"},
      {{"--host", "android"}, "--host expects desktop or record, got \"android\""},
      {{"--debug-panel=1"}, "--debug-panel takes no value"},
      {{"--replay", "r.txt", "--seed", "3"}, "--replay takes --seed from the recording"},
      {{"--replay", "r.txt", "--record", "s.txt"}, "--replay takes --record from the recording"},
      {{"--window"}, "--window only goes with --replay"},
      {{"--validate", "--headless"}, "only --data goes with it"},
      {{"--validate", "../game"}, "--validate expects a scene name"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    // Each case alone, so that nothing else on the line can be the fault.
    Finished run = RunGame(scratch, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

// The scenes named, or every scene; one line per problem on stdout, and nothing is run.
TEST_F(CommandLineTest, ValidateListsEachProblemAndExits1WhenThereIsAny) {
  scratch.Write("data/scenes/good.json", R"({"objects": [{"name": "Pen", "scale": [1, 1, 1]}]})");
  // Rock comes before Sounds, so loading ends at its negative scale and the SourcesCount of 0 is
  // not reached. That is why one problem is expected from this file.
  scratch.Write("data/scenes/bad.json",
                R"({"objects": [{"name": "Rock", "scale": [1, -1, 1]}, {"name": "Sounds", "components": [
                    {"type": "Sounder", "SourcesCount": 0}]}]})");
  // Naming a scene limits the check to it: bad.json lies in the same folder, yet one scene and no
  // problems are counted.
  Finished run = RunGame(scratch, {"--validate", "good", "--data", scratch / "data"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("1 scene(s), 0 problem(s)"), std::string::npos) << run.err;

  run = RunGame(scratch, {"--validate", "--data", scratch / "data"});
  EXPECT_EQ(run.status, 1) << run.err;
  // The / binds tighter than +, so the path is built first and the message is joined to it. The
  // "[1]" is the index of -1 in [1, -1, 1]. Comparing the whole of stdout also shows that
  // good.json adds no line. The newline is a separate literal because a raw string would keep the
  // backslash.
  EXPECT_EQ(run.out, scratch / "data/scenes/bad.json" +
                         R"(: object "Rock", field "scale": [1]: -1 is out of range: use 0 or more)"
                         "\n")
      << "the load stops at the first problem of a file it cannot load";
  EXPECT_NE(run.err.find("2 scene(s), 1 problem(s)"), std::string::npos) << run.err;

  // A file that loads has all its problems listed: a level controller with none of its references.
  scratch.Write("data/scenes/bad.json",
                R"({"objects": [{"name": "Level", "components": [{"type": "MainConroller"}]}]})");
  run = RunGame(scratch, {"--validate", "bad", "--data", scratch / "data"});
  EXPECT_EQ(run.status, 1) << run.err;
  // The count rules out any further problem, and the loop then finds each of the four fields
  // without depending on their order.
  EXPECT_EQ(LineCount(run.out), 4u) << run.out;
  for (const char* field : {"player", "pull", "spawn_controller", "task_controller"}) {
    EXPECT_NE(run.out.find(std::string(R"(object "Level", component "MainConroller", field ")") + field +
                           R"(": the reference is required but empty)"),
              std::string::npos)
        << run.out;
  }
}

// A missing folder counts as a usage error, status 2. A missing scene file in a folder that exists
// ends with status 1, as the last test here expects.
TEST_F(CommandLineTest, AMissingDataFolderIsABadCommandLine) {
  Finished run = RunGame(scratch, With({"--headless", "--frames", "1"}, scratch / "no-such-folder"));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(LineCount(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find("no data folder at"), std::string::npos) << run.err;
}

TEST_F(CommandLineTest, HelpPrintsEveryOptionOnStdout) {
  Finished run = RunGame(scratch, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // A new option is covered only once its name is added to this list.
  for (const char* option : {"--headless", "--scene", "--level", "--seed", "--prefs", "--data", "--dt",
                             "--frames", "--seconds", "--automation", "--help"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

TEST_F(CommandLineTest, AHeadlessRunEndsAfterItsTimeAndLogsToStderrAndTheFile) {
  Finished run = RunGame(scratch, With({"--headless", "--scene", "sandbox", "--seconds", "2.5"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Clock tick 2"), std::string::npos) << run.err;
  // Without --dt a frame lasts 1/60 s, so 2.5 s of game time make 2.5 * 60 = 150 frames.
  EXPECT_NE(run.err.find("ran 150 frames, 2.50 s of game time"), std::string::npos) << run.err;
  // The log file lives beside the store.
  std::string file = ReadFile(scratch / "wildhorn.log");
  EXPECT_NE(file.find("Clock tick 2"), std::string::npos) << file;
}

// The animal writes "stop" or "yidong" every frame: only the console's ring keeps them, unless asked.
TEST_F(CommandLineTest, PerFrameLinesReachStderrAndTheFileOnlyWithDebugLog) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "--debug-log" : "plain");
    // Each pass gets its own folder, so the log file of one run cannot satisfy or spoil the check
    // on the other.
    Scratch run_scratch;
    std::vector<std::string> args = {"--headless", "--scene", "game",
                                     "--frames",   "30",      "--data",
                                     DataDir(),    "--prefs", run_scratch / "prefs.sqlite"};
    if (debug) args.push_back("--debug-log");
    Finished run = RunGame(run_scratch, args);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string file = ReadFile(run_scratch / "wildhorn.log");
    // Comparing the search result with `debug` checks both directions in one line: the text must
    // be there with the flag and absent without it. The substr keeps a failure message to 2000
    // characters.
    EXPECT_EQ(run.err.find("D stop") != std::string::npos, debug) << run.err.substr(0, 2000);
    EXPECT_EQ(file.find(" D stop") != std::string::npos, debug);
    EXPECT_NE(file.find(" I "), std::string::npos) << "information lines are written either way";
  }
  // This run has no --debug-log either, so finding the line through the log command shows that the
  // ring keeps it regardless. Some frames must be stepped first, because the lines are written by
  // frames.
  GameProcess game(scratch, With({"--headless", "--automation", "--scene", "game"}));
  game.Ok({{"cmd", "step"}, {"frames", 3}});
  // Held in a named value because the iterator found below points into it and is used after the
  // search.
  const Json lines = game.Ok({{"cmd", "log"}})["lines"];
  const auto stop =
      std::find_if(lines.begin(), lines.end(), [](const Json& l) { return l["text"] == "stop"; });
  // This has to be an ASSERT: the next line dereferences the iterator, which must not be the end.
  ASSERT_NE(stop, lines.end()) << "the ring holds them";
  EXPECT_EQ((*stop)["level"], "debug");
}

TEST_F(CommandLineTest, FramesAreAsLongAsDtSays) {
  Finished run =
      RunGame(scratch, With({"--headless", "--scene", "sandbox", "--dt", "0.1", "--frames", "12"}));
  EXPECT_EQ(run.status, 0) << run.err;
  // 12 frames of 0.1 s make 1.20 s. At the default 1/60 s they would make only 0.20 s, so the
  // printed time shows that --dt was used.
  EXPECT_NE(run.err.find("ran 12 frames, 1.20 s of game time"), std::string::npos) << run.err;
}

// Neither run names a scene. The first finds only sandbox.json and falls back to it; for the
// second, both files are in the folder, so loading the menu is a real choice between them.
TEST_F(CommandLineTest, TheFirstSceneIsTheMenuWhenTheDataHasOne) {
  scratch.Write("data/scenes/sandbox.json", R"({"objects": [{"name": "Pen"}]})");
  Finished run = RunGame(scratch, With({"--headless", "--frames", "1"}, scratch / "data"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("scene sandbox loaded"), std::string::npos) << run.err;

  scratch.Write("data/scenes/menu.json", R"({"objects": [{"name": "Title"}]})");
  run = RunGame(scratch, With({"--headless", "--frames", "1"}, scratch / "data"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("scene menu loaded"), std::string::npos) << run.err;
}

TEST_F(CommandLineTest, ARunWithoutAnEndStopsCleanlyOnSigterm) {
  GameProcess game(scratch, With({"--headless", "--scene", "sandbox"}));
  // Waiting for a tick puts the signal well past startup, when the game is already running frames.
  // With no --frames or --seconds, nothing but the signal ends this run.
  ASSERT_TRUE(game.WaitForStderr("Clock tick 1")) << game.Stderr();  // paced: about a second in
  game.Signal(SIGTERM);
  // Status 0 means that the game left through its normal exit. A process killed by the signal
  // itself would not report 0.
  EXPECT_EQ(game.Wait(), 0);
  EXPECT_NE(game.Stderr().find("wildhorn: ran "), std::string::npos) << game.Stderr();
}

// The game's arguments as scripts/run composes them from `args`, with or without a display.
std::vector<std::string> ArgsFromRunScript(const Scratch& scratch, bool display,
                                           const std::vector<std::string>& args) {
  // After the script text, bash -c takes the next word as $0, so the path of game_args.sh goes
  // there to be sourced. "$@" then begins with yes or no, followed by the game's arguments.
  // GAME_ARGS is printed one element to a line, which is how it is read back below.
  std::string command = R"(bash -c 'source "$0" && game_args "$@" && printf "%s\n" "${GAME_ARGS[@]}"' )";
  command += std::string(WH_SOURCE_DIR) + "/scripts/lib/game_args.sh " + (display ? "yes" : "no");
  // Single quotes keep spaces and shell characters literal. An argument must therefore contain no
  // single quote, and no newline either, since the result is split by lines.
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " > " + scratch / "run-args.txt";
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
  // return a vector.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::string> composed;
  std::istringstream lines(ReadFile(scratch / "run-args.txt"));
  for (std::string line; std::getline(lines, line);) composed.push_back(line);
  return composed;
}

TEST_F(CommandLineTest, TheRunScriptsDefaultsGiveWayToTheArgumentsGiven) {
  struct Case {
    bool display;
    std::vector<std::string> args;
    std::string ran;
  };
  // At 60 frames a second, 0.5 s gives 30 frames, 0.25 s gives 15 and ten seconds give 600. The
  // second case uses the "--name=value" form, which the script has to recognise as well, or its
  // own default time would not give way. The last case has a display but asks for --headless
  // itself.
  const std::vector<Case> cases = {
      {false, {"--headless", "--seconds", "0.5", "--scene", "sandbox"}, "ran 30 frames"},
      {false, {"--scene=sandbox", "--seconds=0.25"}, "ran 15 frames"},
      {false, {"--scene", "sandbox", "--frames", "4"}, "ran 4 frames"},
      {false, {"--scene", "sandbox"}, "ran 600 frames"},   // the script's own ten seconds
      {false, {"--level", "1"}, "autoplay: level 1 won"},  // no scene: the autopilot plays one
      {true, {"--headless", "--frames", "2", "--scene", "sandbox"}, "ran 2 frames"},
  };
  for (const Case& c : cases) {
    // With adds --data and --prefs before the script composes the line, so the script has to pass
    // them through; the game is then run with the composed list and nothing else.
    std::vector<std::string> composed = ArgsFromRunScript(scratch, c.display, With(c.args));
    std::string shown;
    for (const std::string& arg : composed) shown += arg + " ";
    SCOPED_TRACE(shown);
    Finished run = RunGame(scratch, composed);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(c.ran), std::string::npos) << run.err;
  }
}

TEST_F(CommandLineTest, ABadSceneFileFailsNamingFileObjectAndField) {
  struct Case {
    std::string name;
    std::string text;
    std::vector<std::string> named;  // every one must be on the error line
  };
  const std::vector<Case> cases = {
      {"unknown_type",
       R"({"objects": [{"name": "Den", "children": [{"name": "Cub", "components": [{"type": "Flying"}]}]}]})",
       {"unknown_type.json", "\"Den/Cub\"", "\"Flying\"", "unknown component type"}},
      {"unknown_field",
       R"({"objects": [{"name": "Clock", "components": [{"type": "DemoTicker", "speed": 3}]}]})",
       {"unknown_field.json", "\"Clock\"", "\"DemoTicker\"", "\"speed\"", "unknown field"}},
      {"wrong_type",
       R"({"objects": [{"name": "Clock", "components": [{"type": "DemoTicker", "interval": "fast"}]}]})",
       {"wrong_type.json", "\"Clock\"", "\"interval\"", "expected a number"}},
      {"object_field",
       R"({"objects": [{"name": "Rock", "colour": "red"}]})",
       {"object_field.json", "\"Rock\"", "\"colour\""}},
      {"syntax", "{\"objects\": [\n  {\"name\": \"Rock\",,}\n]}", {"syntax.json", "line 2"}},
      // What the JSON library refuses ends the start with status 1 and a line, never an abort.
      {"name_not_text", R"({"objects": [{"name": 5}]})", {"name_not_text.json", "\"#0\"", "\"name\""}},
      {"overflow",
       R"({"objects": [{"name": "Rock", "scale": [1, 1e999, 1]}]})",
       {"overflow.json", "number overflow"}},
      {"deep",
       "{\"objects\": [" + std::string(20000, '[') + std::string(20000, ']') + "]}",
       {"deep.json", "nested deeper than"}},
      {"terrain",
       R"({"objects": [{"name": "Ground", "components": [{"type": "TerrainCollider", "height_field":
          {"columns": 2, "rows": 2, "size": [4, 4], "heights_file": "nowhere"}}]}]})",
       {"terrain.json", "\"Ground\"", "\"TerrainCollider\"", "\"height_field\"",
        "terrain/nowhere.json: cannot be read"}},
      {"animator",
       R"({"objects": [{"name": "Deer", "components": [{"type": "Animator", "controller": "nowhere"}]}]})",
       {"animator.json", "\"Deer\"", "\"Animator\"", "\"controller\"", "animators/nowhere.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name serves as both the file name and the --scene value, so it must be a valid
    // scene name and unique in the list.
    scratch.Write("data/scenes/" + c.name + ".json", c.text);
    Finished run =
        RunGame(scratch, With({"--headless", "--scene", c.name, "--frames", "1"}, scratch / "data"));
    EXPECT_EQ(run.status, 1);
    std::string line;
    // Walks stderr line by line and keeps the last line that starts with "E ". Text without a
    // final newline ends at the size, which also ends the loop. If there is no such line, `line`
    // stays empty and every check below fails.
    for (size_t start = 0, end; start < run.err.size(); start = end + 1) {
      end = run.err.find('\n', start);
      if (end == std::string::npos) end = run.err.size();
      if (run.err.compare(start, 2, "E ") == 0) line = run.err.substr(start, end - start);
    }
    // All parts are sought in that one line, so a message spread over several lines does not pass.
    for (const std::string& part : c.named) {
      EXPECT_NE(line.find(part), std::string::npos) << part << " in " << run.err;
    }
  }
  // The loop above has already made the data folder, so the missing scene file is the only fault
  // here, and the status is 1 instead of 2.
  Finished missing =
      RunGame(scratch, With({"--headless", "--scene", "nowhere", "--frames", "1"}, scratch / "data"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("nowhere.json: cannot be read"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace wh::e2e
