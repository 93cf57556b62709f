// The privacy-policy menu item: shown unless the host answers "-1"; its button opens the host's page.
#pragma once

#include "game/bridge/host_menu_button.h"

namespace wh {

class PolicyManager : public HostMenuButton {
 public:
  PolicyManager() : HostMenuButton("SetPolicy", "setPolicy", "Policy") {}

  static void Describe(TypeBuilder<PolicyManager>& t);

  void Policy() { Press(); }
};

}  // namespace wh
