#include "engine/ui/button.h"

#include "engine/core/type_registry.h"

namespace wh {

void Button::Describe(TypeBuilder<Button>& t) {
  t.Inherit<Control>()
      .Field("normal_color", &Button::normal_color)
      .Field("disabled_color", &Button::disabled_color)
      .Field("click_bindings", &Button::click_bindings);
}

void Button::Click() {
  // By index: a bound call may change the list.
  for (size_t i = 0; i < click_bindings.size(); ++i) CallBinding(click_bindings[i], GetObject());
  onClick.Invoke();
}

void Button::PointerReleased(PointerId /*id*/, glm::vec2 /*position*/, bool inside) {
  if (inside && interactable && IsActiveAndEnabled()) Click();
}

}  // namespace wh
