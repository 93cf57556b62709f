// The frame loop of runs without a window: frames of a fixed length, so a run with the same seed and
// input is the same run every time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace wh {

class Engine;

// Makes SIGINT and SIGTERM end the run after the current frame, or the automation console's input, instead
// of killing the process, so the run ends as a normal one would (quit calls, the preference store committed).
void InstallStopSignals();
bool StopSignalled();

// With `frames`, runs that many frames of `dt` as fast as it can. Without, runs frames of `dt` until a stop
// signal, at the pace of the clock when `real_time` (else as fast as it can). Either ends early when the
// game asks to quit. `before_frame`, when given, runs before each frame, where input arrives. Returns the
// frames run.
uint64_t RunHeadless(Engine& engine, float dt, std::optional<int64_t> frames, bool real_time = true,
                     const std::function<void()>& before_frame = {});

}  // namespace wh
