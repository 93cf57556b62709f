/*
 * Switches a referenced panel on or off through methods bound by name; a reference that yields
 * null makes them do nothing. Toggle works from the panel's ActiveSelf, so no separate flag can
 * drift.
 */
#include "engine/ui/panel_switch.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace wh {

void PanelSwitch::Describe(TypeBuilder<PanelSwitch>& t) {
  t.Field("panel", &PanelSwitch::panel)
      .Bind("Show", &PanelSwitch::Show)
      .Bind("Hide", &PanelSwitch::Hide)
      .Bind("Toggle", &PanelSwitch::Toggle);
}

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
