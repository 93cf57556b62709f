/*
 * Turns one pointer's press and drags into a knob position and the input system's stick value. The
 * press fixes the pointer in held_ and pointer_, so drags and releases from other pointers are
 * ignored until Release clears held_. Follow and Release both end in Write, which keeps the knob,
 * axes_ and the input system in step.
 */
#include "engine/ui/joystick.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace wh {

void Joystick::Describe(TypeBuilder<Joystick>& t) {
  t.Inherit<Control>()
      .Field("radius", &Joystick::radius)
      .Field("knob", &Joystick::knob)
      .Runtime("axes", &Joystick::axes_)
      .Bind("Show", &Joystick::Show);
}

void Joystick::Show(bool show) { GetObject().SetActive(show); }

void Joystick::OnActivate() { GetEngine().GetInput().LockAxes(false); }

void Joystick::OnDeactivate() {
  // Release comes first so that the zero stick is sent before the axes are locked.
  Release();
  GetEngine().GetInput().LockAxes(true);
}

void Joystick::OnDestroy() { GetEngine().GetInput().LockAxes(false); }

void Joystick::PointerPressed(PointerId id, glm::vec2 position) {
  if (held_) return;  // a second finger on the stick does not take it over
  held_ = true;
  pointer_ = id;
  Follow(position);
}

void Joystick::PointerDragged(PointerId id, glm::vec2 position) {
  if (held_ && id == pointer_) Follow(position);
}

void Joystick::PointerReleased(PointerId id, glm::vec2 /*position*/, bool /*inside*/) {
  if (held_ && id == pointer_) Release();
}

void Joystick::Follow(glm::vec2 position) {
  RectTransform* rect = Rect();
  if (!rect || radius <= 0) return;
  // Pixels become canvas units here: 300 pixels right of the centre at scale 2 is 150 units, cut
  // to 100 by a radius of 100, so the axes read (1, 0).
  glm::vec2 offset = (position - rect->ScreenRect().Centre()) / rect->CanvasScale();
  float length = glm::length(offset);
  if (length > radius) offset *= radius / length;
  Write(offset);
}

void Joystick::Release() {
  if (!held_) return;
  held_ = false;
  Write(glm::vec2(0.0f));
}

void Joystick::Write(glm::vec2 offset) {
  if (RectTransform* k = knob.Get()) k->anchored_position = offset;
  // Screen y grows downwards; the axis grows upwards.
  axes_ = radius > 0 ? glm::vec2(offset.x, -offset.y) / radius : glm::vec2(0.0f);
  GetEngine().GetInput().SetStick(axes_);
}

}  // namespace wh
