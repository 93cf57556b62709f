// The player's camera as a third-person animal game has it: behind the animal, catching up with its turns a
// moment late, level through its jumps, and never hidden: what stands between it and the animal fades, and
// what cannot fade (the ground, a solid with nothing drawn on it) pulls it in.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/physics/collision.h"
#include "engine/render/model_renderer.h"

namespace wh {

// On the camera's object. Each frame, after everything has moved, the camera is put at the viewpoint's place
// relative to the animal, turned by a yaw that follows the animal's with `turn_lag`, at a height that follows
// the ground under the animal (not the animal in the air) with `height_lag`; it looks at the animal's head
// height above that ground. A drawn trunk, rock or wall between the animal and that place fades to
// `occluder_alpha` over `fade_time` and back once clear; a slope or an undrawn solid pulls the camera in
// at once, and when the view clears it eases back out over `return_lag`.
class FollowCamera : public Component {
 public:
  Ref<Object> player;       // the animal
  Ref<Object> viewpoint;    // the camera's place, a child of the animal (its own scale included)
  Ref<Object> look_at;      // the point looked at, a child of the animal (its height above the animal counts)
  float turn_lag = 0.25f;   // seconds for the camera's yaw to close most of the gap to the animal's
  float height_lag = 0.2f;  // the same for the height of the ground under the animal
  float return_lag = 0.4f;  // the same for easing back out once nothing stands in the way
  float clear_radius = 1.2f;    // the view is kept this clear of solids (trunks stand for their crowns)
  float nearest = 1.0f;         // the camera never comes closer to the look point than this
  float occluder_alpha = 0.3f;  // how much of a faded occluder still shows
  float fade_time = 0.25f;      // seconds to fade out fully, and back in

  static constexpr size_t kMaxFaded = 16;  // occluders faded at once; more in the view stay solid
  static constexpr size_t kSweepRoom = 64;  // solids the view's sweep holds before its storage must grow

  static void Describe(TypeBuilder<FollowCamera>& t);
  void OnAfterFrame() override;

 private:
  struct Faded {
    Ref<ModelRenderer> renderer;
    bool in_view = false;
  };
  // How far from the look point the camera may be, towards `place`, with nothing in the way that cannot
  // fade; marks what can fade and stands nearer than that as in view.
  float ClearDistance(const glm::vec3& from, const glm::vec3& to);
  void MarkInView(ModelRenderer& renderer);
  // Moves every faded occluder towards its alpha and lets go of those back at full.
  void Fade(float dt);

  bool placed_ = false;
  float yaw_ = 0;                 // degrees
  float ground_y_ = 0;            // the followed height of the ground under the animal
  float distance_ = 0;            // from the look point, as last placed
  std::vector<RaycastHit> hits_;  // storage kept for the view's sweep
  std::vector<Faded> faded_;      // at most kMaxFaded
};

}  // namespace wh
