// The player's camera as a third-person animal game has it: behind the animal, catching up with its turns a
// moment late, level through its jumps, and pulled in front of whatever would stand between it and the
// animal.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

// On the camera's object. Each frame, after everything has moved, the camera is put at the viewpoint's place
// relative to the animal, turned by a yaw that follows the animal's with `turn_lag`, at a height that follows
// the ground under the animal (not the animal in the air) with `height_lag`; it looks at the animal's head
// height above that ground. A trunk, rock, wall or slope between the animal and that place pulls it in at
// once; when the view clears it eases back out over `return_lag`.
class FollowCamera : public Component {
 public:
  Ref<Object> player;       // the animal
  Ref<Object> viewpoint;    // the camera's place, a child of the animal (its own scale included)
  Ref<Object> look_at;      // the point looked at, a child of the animal (its height above the animal counts)
  float turn_lag = 0.25f;   // seconds for the camera's yaw to close most of the gap to the animal's
  float height_lag = 0.2f;  // the same for the height of the ground under the animal
  float return_lag = 0.4f;  // the same for easing back out once nothing stands in the way
  float clear_radius = 1.2f;  // the view is kept this clear of solids (trunks stand for their crowns)
  float nearest = 1.0f;       // the camera never comes closer to the look point than this

  static void Describe(TypeBuilder<FollowCamera>& t);
  void OnAfterFrame() override;

 private:
  // How far from the look point the camera may be, towards `place`, without anything in the way.
  float ClearDistance(const glm::vec3& from, const glm::vec3& to);

  bool placed_ = false;
  float yaw_ = 0;       // degrees
  float ground_y_ = 0;  // the followed height of the ground under the animal
  float distance_ = 0;  // from the look point, as last placed
};

}  // namespace wh
