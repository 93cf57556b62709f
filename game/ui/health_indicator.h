// A creature's health bar floating over it in the world: the fill sprite's x scale shows the share of
// health left, the bar turns about the vertical axis to face the player's camera, and fades in and out.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"

namespace wh {

class HealthIndicator : public Component {
 public:
  Ref<SpriteRenderer> sr_fill;
  Ref<SpriteRenderer> sr_back;
  float anim_time = 0.3f;  // seconds of the fade-in and the fade-out

  Ref<Object> fill_trans;  // the object of sr_fill, found at the first Init
  float base_x_scale = 1;  // the fill's local x scale at the first Init: a full bar
  float x_scale = 1;       // the fill's current local x scale
  glm::vec3 tmp_vect{1.0f};
  bool inited = false;

  static void Describe(TypeBuilder<HealthIndicator>& t);

  // Remembers the full bar's scale; only the first call does anything, so a creature taken from the
  // pool again keeps the scale of a full bar.
  void Init();
  // The share of the full bar shown: 1 full, 0 empty.
  float GetValue() const { return x_scale / base_x_scale; }
  void SetValue(float v);
  // Fade in and fade out. Neither stops the other if it is still running.
  void Show();
  void Hide();

  void OnFrame() override;

 private:
  Routine cr_Show();
  Routine cr_Hide();
  void SetAlpha(float alpha);
};

}  // namespace wh
