// The camera that world-space HUD pieces (creature health bars, floating texts) turn to face.
#pragma once

namespace wh {

class Engine;
class Transform;

// The transform of the player's camera, or null when the scene has none. The player's camera is the one
// that draws the frame, so this is the engine's main camera.
Transform* PlayerCamera(const Engine& engine);

}  // namespace wh
