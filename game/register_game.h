// The game's component types, registered with the engine in one explicit list.
#pragma once

namespace wh {

// Registers every component type of the game (registering again is harmless). Call before loading a scene.
void RegisterGameTypes();

}  // namespace wh
