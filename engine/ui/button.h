// A push button: a press released over it clicks it, which first makes the calls bound in scene data,
// then runs the listeners added from code. Its image on the same object is tinted by its state.
#pragma once

#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/ui_binding.h"
#include "engine/ui/ui_event.h"

namespace wh {

class Button : public Control {
 public:
  glm::vec4 normal_color{1.0f};
  glm::vec4 disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
  std::vector<UiBinding> click_bindings;  // from scene data; RemoveAllListeners leaves them
  UiEvent<> onClick;                      // listeners added from code

  static void Describe(TypeBuilder<Button>& t);

  // The tint multiplied into the image on this object.
  glm::vec4 Tint() const { return interactable ? normal_color : disabled_color; }

  // Clicks the button whatever its state; pointers and the automation console go through UiSystem,
  // which only clicks interactable buttons.
  void Click();

  void PointerReleased(PointerId id, glm::vec2 position, bool inside) override;
};

}  // namespace wh
