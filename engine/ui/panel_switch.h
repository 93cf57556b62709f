// Shows and hides a panel from scene controls: a button's click bindings call Show, Hide or Toggle
// (a pause button opening its panel, a resume button closing it).
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/handle.h"

namespace wh {

class Object;

class PanelSwitch : public Component {
 public:
  Ref<Object> panel;

  static void Describe(TypeBuilder<PanelSwitch>& t);
  void Show();
  void Hide();
  void Toggle();
};

}  // namespace wh
