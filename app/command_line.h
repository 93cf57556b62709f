// The game's command line. Parsing is strict: an unknown option, a missing or malformed value or an
// impossible combination fails at once with one clear message instead of starting a run that quietly
// does something else.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wh {

struct CommandLine {
  bool headless = false;
  bool automation = false;
  bool autoplay = false;  // the autopilot plays the level (headless: until it wins or dies)
  bool help = false;
  std::optional<std::string> scene;       // unset: "menu" when the data has it, else "sandbox"
  std::optional<int> level;               // mission level 1..30, 0 for free play
  std::optional<uint32_t> seed;           // unset: 1 for headless runs (reproducible), else from the clock
  std::optional<std::string> prefs_path;  // unset: Preferences::DefaultPath()
  std::optional<std::string> data_dir;    // unset: ./data, else the data folder beside the build folder
  float dt = 1.0f / 60;                   // seconds per frame in headless runs
  std::optional<int64_t> frames;          // run this many frames, then end
  std::optional<double> seconds;          // run this much game time, then end
  std::optional<std::string> screenshot;  // windowed: save the last of --frames frames as PNG here
  int width = 1280, height = 720;         // window size (--size WxH)
  bool fullscreen = false;
  bool vsync = true;
  int max_fps = 0;         // windowed frame-rate cap; 0: none beyond vsync
  bool debug_log = false;  // debug lines to stderr and the log file too, not only to the in-memory ring
  // Who answers the game's host calls: "desktop" (the desktop host) or "record" (recorded only).
  // Unset: the desktop host in a window, recording when headless.
  std::optional<std::string> host;
  bool debug_panel = false;           // the developer's panel in the level, also in a release build
  std::optional<std::string> record;  // write the run's input and end state here
  std::optional<std::string> replay;  // run this recording instead (headless unless `window`)
  bool window = false;                // show a replay in a window
  // --validate: check these scenes (none named: every scene in the data folder), run nothing.
  std::optional<std::vector<std::string>> validate;
};

class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `args` are the arguments after the program name. Throws CommandLineError.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// The --help text.
std::string Usage();

}  // namespace wh
