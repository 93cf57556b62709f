/*
 * Shows the support address: the host's "setEmail" message reaches the inherited Answer, which
 * hides the object on "-1" and otherwise has Shown write the text.
 */
#include "game/bridge/email_manager.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "game/bridge/bridge_settings.h"

namespace wh {

void EmailManager::Describe(TypeBuilder<EmailManager>& t) {
  t.Inherit<HostMenuItem>()
      .Field("MailDomain", &EmailManager::MailDomain)
      .Runtime("EmailNum", &EmailManager::EmailNum)
      .Receive("setEmail", &EmailManager::Answer);
}

// "setEmail" must match the name given to Receive in Describe, or the host's answer finds no
// receiver.
EmailManager::EmailManager()
    : HostMenuItem("SetEmail", "setEmail"), MailDomain(BridgeSettings::Get().mail_domain) {}

void EmailManager::OnCreate() { EmailNum = GetObject().GetComponentInChildren<TextWidget>(); }

// Runs at each activation, so a button enabled in between is disabled again.
void EmailManager::AfterRequest() {
  // The address is for reading, not a control.
  if (auto* button = GetObject().GetComponent<Button>()) button->SetEnabled(false);
}

void EmailManager::Shown(const std::string& value) {
  if (EmailNum) EmailNum->text = "客服邮箱：" + value + MailDomain;
}

}  // namespace wh
