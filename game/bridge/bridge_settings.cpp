/*
 * Reads the bridge settings through SettingsFile, replaces an unusable interval, and keeps the
 * result by data folder for the rest of the run, so a later edit of the file is not picked up for
 * a folder already read.
 */
#include "game/bridge/bridge_settings.h"

#include <cmath>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/settings_file.h"

namespace wh {

namespace {

BridgeSettings Read(const std::string& data_dir) {
  SettingsFile file(data_dir, "host_bridge");
  BridgeSettings settings;
  // Each field's present value is passed as its fallback, so the defaults stand only in the
  // struct.
  settings.mail_domain = file.Text("mail_domain", settings.mail_domain);
  settings.test_value = file.Text("test_value", settings.test_value);
  settings.time_interval = file.Number("time_interval", settings.time_interval);
  // A zero or negative interval would ask the host for an advertisement on every physics step.
  if (!(settings.time_interval > 0) || !std::isfinite(settings.time_interval)) {
    Log::Info("host bridge settings: time_interval {} is not a positive number of seconds; {} s is used",
              settings.time_interval, BridgeSettings::kDefaultInterval);
    // Infinity is refused too, since the elapsed time in TimeGame could never reach it.
    settings.time_interval = BridgeSettings::kDefaultInterval;
  }
  return settings;
}

}  // namespace

const BridgeSettings& BridgeSettings::Get() {
  // Map nodes do not move on insertion, so references already returned stay valid when another
  // folder is added.
  static std::map<std::string, BridgeSettings, std::less<>> by_folder;
  const std::string& folder = Engine::Current().Config().data_dir;
  auto it = by_folder.find(folder);
  if (it == by_folder.end()) it = by_folder.emplace(folder, Read(folder)).first;
  return it->second;
}

}  // namespace wh
