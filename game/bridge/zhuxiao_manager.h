// The account-deletion menu item: shown unless the host answers "-1"; its button opens the host's screen.
#pragma once

#include "game/bridge/host_menu_button.h"

namespace wh {

class ZhuxiaoManager : public HostMenuButton {
 public:
  ZhuxiaoManager() : HostMenuButton("SetZhuxiao", "setZhuxiao", "Zhuxiao") {}

  static void Describe(TypeBuilder<ZhuxiaoManager>& t);

  void Zhuxiao() { Press(); }
};

}  // namespace wh
