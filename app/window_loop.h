// The windowed run: SDL events to the window and to the player's input each frame, then one engine
// frame of the time that really passed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace wh {

class Engine;
class Platform;
class Window;
class SdlInput;

// Runs until the window closes, the game quits, a stop signal arrives, or (when given) `frames` frames or
// `seconds` of game time have run. `before_frame`, when given, runs after the device's events are read,
// before each frame.
void RunWindowed(Engine& engine, Window& window, SdlInput& input, std::optional<int64_t> frames,
                 std::optional<double> seconds, const std::function<void()>& before_frame = {});

}  // namespace wh
