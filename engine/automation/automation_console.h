// The automation console: one JSON command per input line, exactly one JSON reply line per command,
// flushed at once. It drives the engine the way a player and the host would (stick, keys, clicks, host
// messages), advances time at the fixed frame time, and reads and writes fields, the log, the preference
// store and the host calls. The protocol is documented in docs/automation.md.
#pragma once

#include "engine/core/fields.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace wh {

class Engine;
class Object;
class Preferences;
class RingLogSink;

// What later layers plug in. Until a hook is set, its command answers ok:false.
struct AutomationHooks {
  // Presses the control on `object` as a pointer would; false when it is inactive or not interactable.
  std::function<bool(Object& object)> click;
  struct Size {
    int width = 0, height = 0;
  };
  // Saves the last rendered frame as an image at `path`. Throws std::runtime_error when it cannot.
  std::function<Size(const std::string& path)> screenshot;
  // True once the process has been asked to stop (SIGTERM, SIGINT): a running `step` ends after the
  // current frame and no further command runs, even one already read into the input buffer.
  std::function<bool()> stop_requested;
  // Runs before each frame of a `step`, where a device's input arrives: the input of a player other than
  // the console (the autopilot) goes in here, so that it reaches the game exactly as in a run without it.
  std::function<void()> before_frame;
};

// The number of frames of `frame_seconds` that cover `seconds` (the last one may overshoot).
int64_t FramesCovering(double seconds, float frame_seconds);

class AutomationConsole {
 public:
  // `frame_seconds` is the fixed frame time of `step`. The console reads `log` and writes `prefs`; all three
  // must outlive it.
  AutomationConsole(Engine& engine, Preferences& prefs, const RingLogSink& log, float frame_seconds);

  AutomationHooks& Hooks() { return hooks_; }

  // Answers each line of `in` on `out` until end of input, `quit`, the game asking to quit, or a stop
  // request. Blank lines are skipped without a reply.
  void Run(std::istream& in, std::ostream& out);
  // One command line to its reply line (without the newline).
  std::string Handle(std::string_view line);
  bool QuitRequested() const { return quit_; }

 private:
  Json Dispatch(const Json& command);

  Engine& engine_;
  Preferences& prefs_;
  const RingLogSink& log_;
  float frame_seconds_;
  AutomationHooks hooks_;
  bool quit_ = false;
};

}  // namespace wh
