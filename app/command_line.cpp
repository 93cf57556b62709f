/*
 * Turns the argument list into a filled CommandLine or throws CommandLineError. ParseCommandLine
 * looks each argument up in a table whose entries say whether a value is needed and carry the
 * function that checks and stores it through the Parse helpers. The names met so far are kept in a
 * set, which serves the duplicate check and, after the walk, some of the rules on combinations.
 * Single values are checked as they are read, combinations only once all arguments are in, so
 * options may come in any order. The help text is written by hand, apart from the table.
 */
#include "app/command_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace wh {
namespace {

// Whole numbers in [min, max]: a sign, digits and nothing else (no "1e3", no "0x10", no "12abc").
int64_t ParseWhole(const std::string& option, const std::string& text, int64_t min, int64_t max) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // All three kinds of test are needed: empty text leaves value at 0 with end at the end, so only
  // the error code rejects it; "12abc" parses as 12 and only the end pointer shows the rest; a
  // number too big for int64_t is reported as an error, not wrapped. from_chars accepts a minus
  // but no plus and no leading blank.
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    throw CommandLineError(
        fmt::format("{} expects a whole number from {} to {}, got \"{}\"", option, min, max, text));
  }
  return value;
}

// The counterpart of ParseWhole for fractions, with both bounds included. The fixed format knows
// no exponent, so "1e3" stops at the e and fails the end test.
double ParseNumber(const std::string& option, const std::string& text, double min, double max) {
  double value = 0;
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // from_chars reads "nan" and "inf" as numbers. NaN compares false with both bounds and would
  // slip through the range test, hence isfinite.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < min ||
      value > max) {
    throw CommandLineError(
        fmt::format("{} expects a number from {} to {}, got \"{}\"", option, min, max, text));
  }
  return value;
}

// Scene names become file names under <data>/scenes/, so they stay plain.
std::string ParseSceneName(const std::string& option, const std::string& text) {
  // all_of is true for an empty range, so emptiness needs its own test. With dots and slashes
  // excluded, a name such as "../x" cannot lead out of the scenes folder.
  bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
  if (!plain) {
    throw CommandLineError(
        fmt::format("{} expects a scene name (letters, digits, _ and -), got \"{}\"", option, text));
  }
  return text;
}

// Rejects only the empty path, as "--prefs=" would give; whether the file or folder exists is not
// looked at here.
std::string ParsePath(const std::string& option, const std::string& text) {
  if (text.empty()) throw CommandLineError(fmt::format("{} expects a path, got an empty one", option));
  return text;
}

// "1280x720": a window size within what displays offer.
void ParseSize(CommandLine& c, const std::string& option, const std::string& text) {
  // Splits at the first lowercase x: "1280x720x2" gives 1280 and "720x2", which ParseWhole then
  // refuses. A missing side, as in "x720", reaches it as empty text and fails there too.
  size_t x = text.find('x');
  if (x == std::string::npos) {
    throw CommandLineError(fmt::format("{} expects WIDTHxHEIGHT such as 1280x720, got \"{}\"", option, text));
  }
  c.width = static_cast<int>(ParseWhole(option, text.substr(0, x), 64, 7680));
  c.height = static_cast<int>(ParseWhole(option, text.substr(x + 1), 64, 4320));
}

using Apply = void (*)(CommandLine&, const std::string& option, const std::string& value);

// One row of the option table. apply receives the option's name for its error messages, and an
// empty value when takes_value is false.
struct Option {
  const char* name;
  bool takes_value;
  Apply apply;
};

// Each name must be unique and start with two dashes, since the "=" form and the missing-value
// test in ParseCommandLine look for them. A new option that a recording already fixes also belongs
// in the list in CheckReplay, and its description in Usage.
const Option kOptions[] = {
    {"--headless", false, [](CommandLine& c, auto&, auto&) { c.headless = true; }},
    {"--automation", false, [](CommandLine& c, auto&, auto&) { c.automation = true; }},
    {"--autoplay", false, [](CommandLine& c, auto&, auto&) { c.autoplay = true; }},
    {"--help", false, [](CommandLine& c, auto&, auto&) { c.help = true; }},
    {"--validate", false, [](CommandLine& c, auto&, auto&) { c.validate.emplace(); }},
    {"--scene", true, [](CommandLine& c, auto& o, auto& v) { c.scene = ParseSceneName(o, v); }},
    {"--level", true,
     [](CommandLine& c, auto& o, auto& v) { c.level = static_cast<int>(ParseWhole(o, v, 0, 30)); }},
    {"--seed", true,
     [](CommandLine& c, auto& o, auto& v) {
       // The range check comes before the cast, so 4294967296 is an error instead of wrapping to
       // seed 0.
       c.seed = static_cast<uint32_t>(ParseWhole(o, v, 0, UINT32_MAX));
     }},
    {"--prefs", true, [](CommandLine& c, auto& o, auto& v) { c.prefs_path = ParsePath(o, v); }},
    {"--data", true, [](CommandLine& c, auto& o, auto& v) { c.data_dir = ParsePath(o, v); }},
    // The engine counts a longer frame as 1/3 s, so a larger --dt would not be what the run used.
    {"--dt", true,
     [](CommandLine& c, auto& o, auto& v) { c.dt = static_cast<float>(ParseNumber(o, v, 0.0001, 0.3333)); }},
    {"--frames", true, [](CommandLine& c, auto& o, auto& v) { c.frames = ParseWhole(o, v, 0, 100'000'000); }},
    {"--seconds", true,
     [](CommandLine& c, auto& o, auto& v) { c.seconds = ParseNumber(o, v, 0, 1'000'000); }},
    {"--screenshot", true, [](CommandLine& c, auto& o, auto& v) { c.screenshot = ParsePath(o, v); }},
    {"--size", true, [](CommandLine& c, auto& o, auto& v) { ParseSize(c, o, v); }},
    {"--fullscreen", false, [](CommandLine& c, auto&, auto&) { c.fullscreen = true; }},
    {"--no-vsync", false, [](CommandLine& c, auto&, auto&) { c.vsync = false; }},
    {"--debug-log", false, [](CommandLine& c, auto&, auto&) { c.debug_log = true; }},
    {"--max-fps", true,
     [](CommandLine& c, auto& o, auto& v) { c.max_fps = static_cast<int>(ParseWhole(o, v, 0, 1000)); }},
    {"--debug-panel", false, [](CommandLine& c, auto&, auto&) { c.debug_panel = true; }},
    {"--host", true,
     [](CommandLine& c, auto& o, auto& v) {
       if (v != "desktop" && v != "record") {
         throw CommandLineError(fmt::format("{} expects desktop or record, got \"{}\"", o, v));
       }
       c.host = v;
     }},
    {"--record", true, [](CommandLine& c, auto& o, auto& v) { c.record = ParsePath(o, v); }},
    {"--replay", true, [](CommandLine& c, auto& o, auto& v) { c.replay = ParsePath(o, v); }},
    {"--window", false, [](CommandLine& c, auto&, auto&) { c.window = true; }},
};

// A replay takes its scene, level, seed, starting store and frames from the recording.
void CheckReplay(const CommandLine& c, const std::set<std::string>& seen) {
  // Comes before the early return because it concerns runs without a replay.
  if (c.window && !c.replay) throw CommandLineError("--window only goes with --replay");
  if (!c.replay) return;
  for (const char* option : {"--record", "--automation", "--autoplay", "--scene", "--level", "--seed",
                             "--prefs", "--dt", "--frames", "--seconds", "--screenshot"}) {
    // Asks what was typed, not what the fields hold: dt has a default, so its value cannot tell
    // whether --dt was given.
    if (seen.count(option)) {
      throw CommandLineError(fmt::format("--replay takes {} from the recording: leave it out", option));
    }
  }
  if (c.window && c.headless) throw CommandLineError("--window and --headless cannot be used together");
}

}  // namespace

// Walks the arguments once, then checks the combinations. The result is a local, so a throw at any
// point leaves the caller with no half-filled options.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine out;
  std::set<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Splits at the first "=" only, so "--prefs=a=b" gives the value "a=b". "--scene=" gives an
    // empty value, which differs from none: it goes to the option's own parser instead of taking
    // the next argument.
    if (size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const Option* option = nullptr;
    for (const Option& o : kOptions) {
      if (name == o.name) option = &o;
    }
    if (!option) {
      throw CommandLineError(name.starts_with("-") ? fmt::format("unknown option \"{}\"", name)
                                                   : fmt::format("unexpected argument \"{}\"", name));
    }
    // The name is stored without its value, so "--seed 1 --seed=2" counts as a repeat.
    if (!seen.insert(name).second) throw CommandLineError(fmt::format("{} is given twice", name));
    if (!option->takes_value) {
      if (value) throw CommandLineError(fmt::format("{} takes no value", name));
      option->apply(out, name, "");
      if (name == "--validate") {  // the scene names that follow it
        // Runs after apply, which creates the list. Advancing i here keeps the outer loop from
        // seeing the names again: in "--validate a b --data d" it takes a and b and goes on at
        // --data.
        while (i + 1 < args.size() && !args[i + 1].starts_with("-")) {
          out.validate->push_back(ParseSceneName(name, args[++i]));
        }
      }
      continue;
    }
    // A value given with "=" skips this block, so "--prefs=--odd" can pass a path that starts with
    // two dashes.
    if (!value) {
      // A following option means the value was left out ("--scene --headless"); negative numbers start
      // with a single dash and reach the number check instead.
      if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
        throw CommandLineError(fmt::format("{} needs a value", name));
      }
      value = args[++i];
    }
    option->apply(out, name, *value);
  }
  // seen counts --validate itself, so the limit is 1, or 2 when --data was given too. "--validate
  // --headless" makes 2 against 1 and is refused.
  if (out.validate && seen.size() > (out.data_dir ? 2u : 1u)) {
    throw CommandLineError("--validate checks scene files and runs nothing: only --data goes with it");
  }
  // These checks test whether an option was given, not its value, so "--frames 0 --seconds 0" is
  // refused as well.
  if (out.frames && out.seconds) throw CommandLineError("--frames and --seconds cannot be used together");
  if (out.automation && (out.frames || out.seconds)) {
    throw CommandLineError(
        "--automation advances time with its own step command: leave out --frames and --seconds");
  }
  if (out.screenshot && (out.headless || out.automation)) {
    throw CommandLineError("--screenshot needs a window: leave out --headless and --automation");
  }
  // Run in app/main.cpp dereferences frames for a screenshot without testing it and relies on this
  // check. Its cast to int fits because --frames stops at 100,000,000.
  if (out.screenshot && !out.frames) throw CommandLineError("--screenshot needs --frames N");
  if (out.autoplay && out.screenshot) {
    throw CommandLineError("--autoplay plays by itself: leave out --screenshot");
  }
  CheckReplay(out, seen);
  return out;
}

// The ranges and defaults quoted here repeat those in kOptions and CommandLine and have to be
// changed along with them. It is a raw string, so a closing parenthesis directly followed by a
// double quote would end it.
std::string Usage() {
  return R"(usage: wildhorn [options]

  --headless        no window, no audio device, no GPU; frames of fixed length (--dt)
  --scene NAME      the scene to start in (data/scenes/NAME.json); default: menu, or sandbox without one
  --level N         the mission level the game scene starts with: 1 to 30, or 0 for free play
  --seed N          seed of the engine's random generator (0 to 4294967295); default: 1 when headless
  --prefs FILE      the preference store (saves); default: $XDG_DATA_HOME/wildhorn/prefs.sqlite
  --data DIR        the data folder; default: ./data, else the one beside the build folder
  --dt SECONDS      length of a headless frame, 0.0001 to 0.3333; default: 1/60
  --frames N        run N frames, then end
  --seconds S       run S seconds of game time, then end (not with --frames)
  --automation      read JSON commands on stdin, one reply line each on stdout (docs/automation.md)
  --autoplay        the autopilot plays the level through the player's inputs; headless it ends at the
                    win (exit 0), or at a death or the end of --seconds (exit 4); F2 switches it in a window;
                    with --automation it plays while the console's steps run, and the console ends the run
  --screenshot FILE render --frames N frames in a window, save the last one as PNG, then end
  --size WxH        window size; default: 1280x720
  --fullscreen      start fullscreen (F11 toggles)
  --no-vsync        do not wait for the display's refresh
  --max-fps N       cap the frame rate of a windowed run (0: no cap beyond vsync)
  --debug-log       also write debug lines (the per-frame movement lines) to stderr and the log file
  --debug-panel     the developer's cheat panel in the level (F3); always there in a debug build
  --host KIND       who answers the host calls: desktop (videos, pages, data clearing, exit) or record
                    (recorded and logged only); default: desktop in a window, record when headless
  --record FILE     record the run's input, frame times and end state to FILE (docs/recording.md)
  --replay FILE     replay a recording headless and check its end state (exit 3 when it differs)
  --window          show a --replay in a window
  --validate [SCENE...]
                    check these scenes (default: every scene in the data folder) and their prefabs without
                    running them: one line per problem on stdout, exit 1 when there is any
  --help            print this text

Without --frames or --seconds a headless run goes on in real time until interrupted (Ctrl-C).
Exit status: 0 after a normal end, 1 when the scene cannot be loaded, 2 for a bad command line or an
unusable recording, 3 when a replay ends in another state than the recorded run, 4 when the autopilot
did not win (--autoplay).
)";
}

}  // namespace wh
