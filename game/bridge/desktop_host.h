// The host on the desktop, where no phone activity answers the game's host calls: a rewarded video is a
// short labelled stand-in that then reports the reward, the privacy policy and more-games pages open in
// the browser, the support address is answered from the settings, account deletion and data clearing
// erase the saves after a confirmation, and exit quits. Advertisements are skipped with a log line.
// Settings: <data>/settings/desktop_host.json.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/host.h"
#include "game/bridge/desktop_host_screens.h"

namespace wh {

struct DesktopHostSettings {
  std::string mail_user;       // the support address before its domain; empty hides the mail line
  std::string policy_url;      // empty hides the privacy policy item
  std::string more_games_url;  // empty hides the more-games item
  float video_seconds = 3;

  static DesktopHostSettings Read(const std::string& data_dir);
};

class DesktopHost : public Host {
 public:
  explicit DesktopHost(Engine& engine);

 protected:
  bool Deliver(const HostCall& call) override;

 private:
  // The host's screens, made on first use and kept across scene loads.
  DesktopHostScreens* Screens();
  // Answers a visibility request (object, answer method, value) with `value`.
  void Answer(const HostCall& call, const std::string& value);
  // Erases the preference store and the progress in memory, then opens the menu afresh.
  void EraseEverything();

  Engine& engine_;
  DesktopHostSettings settings_;
  Ref<DesktopHostScreens> screens_;
};

}  // namespace wh
