#include "game/ui/health_indicator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "game/ui/player_camera.h"

namespace wh {

namespace {

// The turn about the vertical that makes +z point along (x, z), from the direction itself: the half-angle
// formulas, no arc tangent and no sine or cosine, a thousand bars a frame. Each half is taken from its
// better-conditioned formula so that neither loses precision near its zero.
glm::quat YawTowards(float x, float z) {
  const float length = std::sqrt(x * x + z * z);
  const float cosine = z / length, sine = x / length;
  if (cosine >= 0.0f) {
    const float w = std::sqrt((1.0f + cosine) * 0.5f);
    return {w, 0.0f, sine / (2.0f * w), 0.0f};
  }
  const float y = std::copysign(std::sqrt((1.0f - cosine) * 0.5f), x);
  return {sine / (2.0f * y), 0.0f, y, 0.0f};
}

}  // namespace

void HealthIndicator::Describe(TypeBuilder<HealthIndicator>& t) {
  t.Field("sr_fill", &HealthIndicator::sr_fill)
      .Required()
      .Help("the sprite scaled with the health left")
      .Field("sr_back", &HealthIndicator::sr_back)
      .Field("anim_time", &HealthIndicator::anim_time)
      .Min(0)
      .Unit("s")
      .Runtime("fill_trans", &HealthIndicator::fill_trans)
      .Runtime("base_x_scale", &HealthIndicator::base_x_scale)
      .Runtime("x_scale", &HealthIndicator::x_scale)
      .Runtime("tmp_vect", &HealthIndicator::tmp_vect)
      .Runtime("inited", &HealthIndicator::inited);
}

void HealthIndicator::Init() {
  if (inited) return;
  inited = true;
  if (!sr_fill) return;
  fill_trans = &sr_fill->GetObject();
  base_x_scale = fill_trans->GetTransform().LocalScale().x;
  x_scale = base_x_scale;
}

void HealthIndicator::SetValue(float v) {
  x_scale = base_x_scale * v;
  if (fill_trans) fill_trans->GetTransform().SetLocalScale({x_scale, tmp_vect.y, tmp_vect.z});
}

void HealthIndicator::Show() { StartRoutine("cr_Show", cr_Show()); }
void HealthIndicator::Hide() { StartRoutine("cr_Hide", cr_Hide()); }

void HealthIndicator::OnFrame() {
  Transform* camera = PlayerCamera(GetEngine());
  if (!camera) return;
  // Upright and turned about the vertical to face the camera, in one write, and none while it already does:
  // every write marks the bar's subtree for a rebuild, a thousand creatures a frame.
  Transform& transform = GetTransform();
  const glm::vec3 to = camera->Position() - transform.Position();
  if (to.x == 0.0f && to.z == 0.0f) return;  // straight above or below: any heading faces it
  const glm::quat facing = YawTowards(to.x, to.z);
  if (std::abs(glm::dot(facing, transform.Rotation())) > 0.99999994f) return;
  transform.SetRotation(facing);
}

// Both fades write plain white: a tint set in the scene does not survive the first fade.
void HealthIndicator::SetAlpha(float alpha) {
  glm::vec4 c(1.0f, 1.0f, 1.0f, alpha);
  if (sr_back) sr_back->color = c;
  if (sr_fill) sr_fill->color = c;
}

Routine HealthIndicator::cr_Show() {
  float t = 0;
  while (t < anim_time) {
    co_await NextFrame{};
    t += GetEngine().GetTime().delta_time;
    SetAlpha(t / anim_time);
  }
}

Routine HealthIndicator::cr_Hide() {
  float t = anim_time;
  while (t > 0) {
    co_await NextFrame{};
    t -= GetEngine().GetTime().delta_time;
    SetAlpha(t / anim_time);
  }
}

}  // namespace wh
