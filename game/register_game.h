// The game's component types, registered with the engine in one explicit list.
#pragma once

namespace wh {

// Registers every component type of the game (registering again is harmless). Call before loading a scene.
void RegisterGameTypes();
// Names the map's spawn layers (20 "Meadow" to 26 "Burrows") so that scene data and LayerFinder use names.
void NameMapLayers();
// The game's types and every engine module's types that its scenes name: what a run of the game registers.
void RegisterAllTypes();

}  // namespace wh
