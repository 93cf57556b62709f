/*
 * Gives a host menu item its button: the first activation attaches Press as the click listener,
 * and Press calls the host method named at construction, without arguments.
 */
#include "game/bridge/host_menu_button.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"

namespace wh {

void HostMenuButton::Describe(TypeBuilder<HostMenuButton>& t) {
  t.Inherit<HostMenuItem>().Runtime("FirstEnable", &HostMenuButton::FirstEnable);
}

HostMenuButton::HostMenuButton(std::string request_method, std::string answer_method,
                               std::string press_method)
    : HostMenuItem(std::move(request_method), std::move(answer_method)),
      press_method_(std::move(press_method)) {}

void HostMenuButton::AfterRequest() {
  // AfterRequest runs at each activation; without this flag, a third showing would leave three
  // listeners and one click would call the host three times.
  if (FirstEnable) return;
  // Set even when the object has no Button, so one added later is not picked up.
  FirstEnable = true;
  // The button lives on this object, so the listener cannot outlive this component's object.
  if (auto* button = GetObject().GetComponent<Button>())
    button->onClick.AddListener(this, &HostMenuButton::Press);
}

void HostMenuButton::Press() { ShowAD(press_method_); }

}  // namespace wh
