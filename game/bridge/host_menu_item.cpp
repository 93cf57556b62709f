/*
 * Carries out the visibility exchange with the host: OnActivate sends the request with a return
 * address, and the reply enters through Answer, which hides the object or hands the value to the
 * derived class's Shown.
 */
#include "game/bridge/host_menu_item.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/bridge/bridge_settings.h"

namespace wh {

void HostMenuItem::Describe(TypeBuilder<HostMenuItem>& t) { t.Field("TestValue", &HostMenuItem::TestValue); }

HostMenuItem::HostMenuItem(std::string request_method, std::string answer_method)
    : TestValue(BridgeSettings::Get().test_value),
      request_method_(std::move(request_method)),
      answer_method_(std::move(answer_method)) {}

void HostMenuItem::OnActivate() {
  // The host addresses its reply by object name, so the name must lead back to this object.
  ShowAD(request_method_, GetObject().Name(), answer_method_, TestValue);
  AfterRequest();
}

void HostMenuItem::Answer(std::string value) {
  // Only the exact text "-1" hides the item; even an empty answer goes to Shown. A hidden item
  // asks again when it is next activated.
  if (value == "-1") {
    Log::Info("隐藏{}", GetObject().Name());
    GetObject().SetActive(false);
    return;
  }
  Shown(value);
}

void HostMenuItem::ShowAD(const std::string& method, const std::string& object_name,
                          const std::string& answer_method, const std::string& value) {
  GetEngine().GetHost().Call(method, {object_name, answer_method, value});
}

void HostMenuItem::ShowAD(const std::string& method) { GetEngine().GetHost().Call(method); }

}  // namespace wh
