// The on-screen stick: a press inside its rectangle and a drag move the knob after the pointer, held
// within `radius` of the rectangle's centre, and write the offset as the input axes "Horizontal" and
// "Vertical" (offset / radius, up is positive). Releasing springs the knob and the axes back to 0.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/control.h"

namespace wh {

class Joystick : public Control {
 public:
  float radius = 100.0f;    // canvas units
  Ref<RectTransform> knob;  // anchored at the centre; its anchored position is set to the offset

  static void Describe(TypeBuilder<Joystick>& t);

  // Shows or hides the stick (its object); hiding it lets go of a press. While the stick is hidden the
  // input axes are locked: keys, a controller and the console's stick do not walk either.
  void Show(bool show);
  glm::vec2 Axes() const { return axes_; }
  bool IsHeld() const { return held_; }

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;  // the next scene starts with the axes free
  void PointerPressed(PointerId id, glm::vec2 position) override;
  void PointerDragged(PointerId id, glm::vec2 position) override;
  void PointerReleased(PointerId id, glm::vec2 position, bool inside) override;

 private:
  void Follow(glm::vec2 position);
  void Release();
  void Write(glm::vec2 offset);
  glm::vec2 axes_{0.0f};
  bool held_ = false;
  PointerId pointer_ = 0;
};

}  // namespace wh
