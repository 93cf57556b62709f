#include "engine/ui/panel_switch.h"

#include "engine/core/object.h"

namespace wh {

void PanelSwitch::Show() {
  if (Object* p = panel.Get()) p->SetActive(true);
}

void PanelSwitch::Hide() {
  if (Object* p = panel.Get()) p->SetActive(false);
}

void PanelSwitch::Toggle() {
  if (Object* p = panel.Get()) p->SetActive(!p->ActiveSelf());
}

}  // namespace wh
