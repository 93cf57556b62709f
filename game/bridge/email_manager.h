// The support-mail menu item: asks the host for the address at each activation and shows it, or hides
// itself when the host answers "-1". The host sends only the part before the domain.
#pragma once

#include "engine/ui/text_widget.h"
#include "game/bridge/host_menu_item.h"

namespace wh {

class EmailManager : public HostMenuItem {
 public:
  Ref<TextWidget> EmailNum;  // the first text on this object or under it
  std::string MailDomain;    // the bridge settings give the default

  EmailManager();

  static void Describe(TypeBuilder<EmailManager>& t);

  void OnCreate() override;

 private:
  void AfterRequest() override;
  void Shown(const std::string& value) override;
};

}  // namespace wh
