// A host-controlled menu item with a button that forwards its press to the host (more games, privacy
// policy, account deletion). The listener is attached on the first activation only.
#pragma once

#include "game/bridge/host_menu_item.h"

namespace wh {

class HostMenuButton : public HostMenuItem {
 public:
  bool FirstEnable = false;  // set once the button listener is attached

  static void Describe(TypeBuilder<HostMenuButton>& t);

 protected:
  // `press_method` is the host method a press calls.
  HostMenuButton(std::string request_method, std::string answer_method, std::string press_method);

  // Forwards a press to the host.
  void Press();

 private:
  void AfterRequest() override;

  std::string press_method_;
};

}  // namespace wh
