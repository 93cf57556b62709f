#include "game/world/position_camera_in_base.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/player/follow_camera.h"
#include "game/player/player_controller.h"

namespace wh {

namespace {

// The follow camera places the camera every frame, so the base's viewpoint is handed to it as the place to
// follow from; it eases over to the new place instead of jumping.
void PlaceCamera(Collider& other, bool in_base) {
  if (other.GetObject().Tag() != "Player") return;
  PlayerController* player = PlayerController::Instance();
  if (!player || !player->camera) return;
  const Ref<Object>& target = in_base ? player->cameraTargetInBase : player->cameraTarget;
  if (!target) return;
  if (FollowCamera* follow = player->camera->GetObject().GetComponent<FollowCamera>())
    follow->viewpoint = target;
}

}  // namespace

void PositionCameraInBase::OnTriggerEnter(Collider& other) { PlaceCamera(other, true); }

void PositionCameraInBase::OnTriggerExit(Collider& other) { PlaceCamera(other, false); }

}  // namespace wh
