// The scene validator's rule that every level, quest and achievement of a scene can be won: its places
// exist, its creatures are ones the level's spawner places where it sends the player, its counts are not 0.
#pragma once

#include <vector>

#include "engine/core/scene_validator.h"

namespace wh {

// Checks the scene's mission list (free play and levels 1-30), quest catalogue and achievements against
// its mission points, object pool and spawn table, one problem per fault.
void CheckMissionsCanBeWon(const std::vector<const Object*>& roots, SceneProblems& out);

}  // namespace wh
