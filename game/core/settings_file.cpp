/*
 * Loads the JSON once, in the constructor, and answers typed lookups from the copy in memory. Text
 * and Number both go through Find, whose null result makes them return the caller's fallback.
 */
#include "game/core/settings_file.h"

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace wh {

SettingsFile::SettingsFile(const std::string& data_dir, const std::string& name)
    : path_(data_dir + "/settings/" + name + ".json") {
  // values_ starts as an empty object and is replaced only by another object, so after a failure
  // here lookups still work and find nothing.
  try {
    Json json = SceneLoader::ReadJsonFile(path_);
    if (json.is_object()) {
      values_ = std::move(json);
    } else {
      Log::Info("settings {}: expected an object, found {}; every field keeps its default", path_,
                JsonTypeName(json));
    }
  } catch (const std::exception& e) {
    Log::Info("settings {} not read ({}); every field keeps its default", path_, e.what());
  }
}

const Json* SettingsFile::Find(const char* field, bool (Json::*is_type)() const noexcept,
                               const char* expected) const {
  auto it = values_.find(field);
  // An absent field is normal and is not logged, unlike one of the wrong type.
  if (it == values_.end()) return nullptr;
  if (!((*it).*is_type)()) {
    Log::Info("settings {}, field \"{}\": expected {}, found {}; the default is used", path_, field, expected,
              JsonTypeName(*it));
    return nullptr;
  }
  // Points into values_, so it must not outlive this object.
  return &*it;
}

std::string SettingsFile::Text(const char* field, std::string fallback) const {
  const Json* value = Find(field, &Json::is_string, "a text");
  return value ? value->get<std::string>() : fallback;
}

float SettingsFile::Number(const char* field, float fallback) const {
  // is_number accepts whole numbers too: 3 in the file reads as 3.0f.
  const Json* value = Find(field, &Json::is_number, "a number");
  return value ? value->get<float>() : fallback;
}

}  // namespace wh
