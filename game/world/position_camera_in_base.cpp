#include "game/world/position_camera_in_base.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/player/player_controller.h"

namespace wh {

namespace {

void PlaceCamera(Collider& other, bool in_base) {
  if (other.GetObject().Tag() != "Player") return;
  PlayerController* player = PlayerController::Instance();
  if (!player || !player->camera) return;
  const Ref<Object>& target = in_base ? player->cameraTargetInBase : player->cameraTarget;
  if (target) player->camera->GetTransform().SetPosition(target->GetTransform().Position());
}

}  // namespace

void PositionCameraInBase::OnTriggerEnter(Collider& other) { PlaceCamera(other, true); }

void PositionCameraInBase::OnTriggerExit(Collider& other) { PlaceCamera(other, false); }

}  // namespace wh
