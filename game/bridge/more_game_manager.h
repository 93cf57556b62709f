// The "more games" menu item: shown unless the host answers "-1"; its button opens the host's list.
#pragma once

#include "game/bridge/host_menu_button.h"

namespace wh {

class MoreGameManager : public HostMenuButton {
 public:
  MoreGameManager() : HostMenuButton("SetMoreGame", "setMoreGame", "MoreGame") {}

  static void Describe(TypeBuilder<MoreGameManager>& t);

  void MoreGame() { Press(); }
};

}  // namespace wh
