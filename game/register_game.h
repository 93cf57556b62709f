// The game's component types, registered with the engine in one explicit list.
#pragma once

namespace wh {

// Registers every component type of the game (registering again is harmless). Call before loading a scene.
void RegisterGameTypes();
// The game's types and every engine module's types that its scenes name: what a run of the game registers.
void RegisterAllTypes();

}  // namespace wh
