// A menu item whose visibility the host activity decides (support mail, more games, privacy policy,
// account deletion). Each time it becomes active it asks the host, naming its own object and the method
// for the answer; the answer "-1" hides it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class HostMenuItem : public Component {
 public:
  std::string TestValue;  // offered to the host with the request; the bridge settings give the default

  static void Describe(TypeBuilder<HostMenuItem>& t);

  void OnActivate() override;

  // The host's answer to the visibility request.
  void Answer(std::string value);

  // Calls the host method with (object name, answer method, value).
  void ShowAD(const std::string& method, const std::string& object_name, const std::string& answer_method,
              const std::string& value);
  // Calls the host method without arguments.
  void ShowAD(const std::string& method);

 protected:
  // `request_method` is the host method asked at activation, `answer_method` the one the host answers to.
  HostMenuItem(std::string request_method, std::string answer_method);

  // After each request.
  virtual void AfterRequest() {}
  // An answer other than "-1".
  virtual void Shown(const std::string& /*value*/) {}

 private:
  std::string request_method_;
  std::string answer_method_;
};

}  // namespace wh
