// Shows and hides a panel from scene controls: a button's click bindings call Show, Hide or Toggle
// (a pause button opening its panel, a resume button closing it).
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_registry.h"

namespace wh {

class Object;

class PanelSwitch : public Component {
 public:
  Ref<Object> panel;

  static void Describe(TypeBuilder<PanelSwitch>& t) {
    t.Field("panel", &PanelSwitch::panel)
        .Bind("Show", &PanelSwitch::Show)
        .Bind("Hide", &PanelSwitch::Hide)
        .Bind("Toggle", &PanelSwitch::Toggle);
  }
  void Show();
  void Hide();
  void Toggle();
};

}  // namespace wh
