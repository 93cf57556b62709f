// The host bridge's build settings, read from <data>/settings/host_bridge.json: the support mail's domain,
// the value the menu items offer the host with their visibility request, and the interval of the timed
// advertisement. Scenes may override each per component.
#pragma once

#include <string>

namespace wh {

struct BridgeSettings {
  static constexpr float kDefaultInterval = 60;

  std::string mail_domain;  // appended to the part of the address the host sends
  std::string test_value = "-1";
  float time_interval = kDefaultInterval;  // seconds of game time

  // The settings of the current engine's data folder, read once per folder. A missing or bad file, or one
  // bad field, is logged and leaves those fields at the defaults above; an interval that is not a positive
  // number of seconds becomes the default interval.
  static const BridgeSettings& Get();
};

}  // namespace wh
