// The base of UI elements that take pointer presses (buttons, sliders, input fields, the stick). The UI
// system sends a press to the control that owns the top-most element under the pointer, then the drags
// and the release of that pointer to the same control.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace wh {

// Mouse, each finger and the automation console press with their own pointer.
using PointerId = int64_t;
inline constexpr PointerId kMousePointer = -1;
inline constexpr PointerId kConsolePointer = -2;  // fingers use SDL's finger ids, never negative

class Control : public Component {
 public:
  // A control that is not interactable still owns presses on it (nothing under it gets them) but
  // ignores them.
  bool interactable = true;

  static void Describe(TypeBuilder<Control>& t);

  RectTransform* Rect() const { return GetObject().GetComponent<RectTransform>(); }

  // Positions are screen pixels. Only called while the control is active, enabled and interactable,
  // except PointerReleased, which always ends a press (`inside`: released over the control's rectangle).
  virtual void PointerPressed(PointerId /*id*/, glm::vec2 /*position*/) {}
  virtual void PointerDragged(PointerId /*id*/, glm::vec2 /*position*/) {}
  virtual void PointerReleased(PointerId /*id*/, glm::vec2 /*position*/, bool /*inside*/) {}

 protected:
  Control() = default;
};

}  // namespace wh
