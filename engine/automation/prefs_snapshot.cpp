/*
 * Turns the preference store into tagged JSON values and writes them back through the setter each
 * tag names. The tag keeps the stored type, which a JSON number alone would not settle.
 */
#include "engine/automation/prefs_snapshot.h"

#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"

namespace wh {

Json PrefsSnapshot(const Preferences& prefs) {
  Json values = Json::object();
  for (const auto& [key, value] : prefs.All()) {
    switch (value.type) {
      case PrefValue::Type::Int:
        values[key] = {"int", value.i};
        break;
      case PrefValue::Type::Float:
        values[key] = {"float", value.f};
        break;
      case PrefValue::Type::Text:
        values[key] = {"text", value.text};
        break;
    }
  }
  return values;
}

void RestorePrefsSnapshot(Preferences& prefs, const Json& snapshot) {
  // Keys absent from the snapshot keep their current values, so an exact restore needs a store
  // without other keys.
  for (const auto& [key, entry] : snapshot.items()) {
    const std::string type = entry[0].get<std::string>();
    if (type == "int") {
      prefs.SetInt(key, entry[1].get<int>());
    } else if (type == "float") {
      prefs.SetFloat(key, entry[1].get<float>());
    } else {
      prefs.SetString(key, entry[1].get<std::string>());
    }
  }
}

}  // namespace wh
