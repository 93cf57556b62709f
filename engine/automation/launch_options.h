// What the command line asked of the game, kept for game code that runs long after start-up (the game
// scene reads the mission level it should start with).
#pragma once

#include <optional>

namespace wh {

struct LaunchOptions {
  std::optional<int> level;  // --level: mission level 1..30, or 0 for free play; unset: the game decides
};

// Process-wide; the app sets it once before the first scene loads.
const LaunchOptions& GetLaunchOptions();
void SetLaunchOptions(const LaunchOptions& options);

}  // namespace wh
