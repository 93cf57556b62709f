// The windowed run: SDL events to the window and to the player's input each frame, then one engine
// frame of the time that really passed.
#pragma once

#include <optional>
#include <string>

namespace wh {

class Engine;
class Platform;
class Window;
class SdlInput;

// Runs until the window closes, the game quits, or a stop signal arrives.
void RunWindowed(Engine& engine, Window& window, SdlInput& input);

}  // namespace wh
