/*
 * Looks up the package name for the current data folder, reading the settings file on the first
 * request and answering from a static map afterwards.
 */
#include "game/menu/app_identity.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/settings_file.h"
#include "game/menu/cross_game.h"

namespace wh {

const std::string& AppPackageName() {
  static std::map<std::string, std::string, std::less<>> by_folder;
  const std::string& folder = Engine::Current().Config().data_dir;
  auto it = by_folder.find(folder);
  if (it == by_folder.end()) {
    std::string name = SettingsFile(folder, "app").Text("package_name", "");
    if (!IsAndroidPackageName(name)) {
      Log::Info("settings app.json: package_name \"{}\" is not a package name; store links stay empty", name);
      // The empty name is cached too, so a bad setting is logged once per folder.
      name.clear();
    }
    it = by_folder.emplace(folder, std::move(name)).first;
  }
  return it->second;
}

}  // namespace wh
