#include "game/bridge/bridge_settings.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace wh {

namespace {

BridgeSettings Read(const std::string& path) {
  try {
    Json json = SceneLoader::ReadJsonFile(path);
    return BridgeSettings{json.at("mail_domain").get<std::string>(), json.at("test_value").get<std::string>(),
                          json.at("time_interval").get<float>()};
  } catch (const std::exception& e) {
    Log::Info("host bridge settings {} not used: {}", path, e.what());
    return BridgeSettings{};
  }
}

}  // namespace

const BridgeSettings& BridgeSettings::Get() {
  static std::map<std::string, BridgeSettings, std::less<>> by_folder;
  const std::string& folder = Engine::Current().Config().data_dir;
  auto it = by_folder.find(folder);
  if (it == by_folder.end())
    it = by_folder.emplace(folder, Read(folder + "/settings/host_bridge.json")).first;
  return it->second;
}

}  // namespace wh
