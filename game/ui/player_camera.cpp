/*
 * Asks the engine for its main camera on each call and keeps no pointer between calls.
 */
#include "game/ui/player_camera.h"

#include "engine/render/camera_component.h"

namespace wh {

Transform* PlayerCamera(const Engine& engine) {
  CameraComponent* camera = CameraComponent::Main(engine);
  return camera ? &camera->GetTransform() : nullptr;
}

}  // namespace wh
