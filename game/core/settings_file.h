// A build settings file under <data>/settings/, read field by field: a missing or unreadable file, or one
// field of the wrong type, is logged once and that field keeps its default, so the other fields still apply.
#pragma once

#include <string>

#include "engine/core/fields.h"

namespace wh {

class SettingsFile {
 public:
  // Reads `<data_dir>/settings/<name>.json`; a bad file reads as empty.
  SettingsFile(const std::string& data_dir, const std::string& name);

  std::string Text(const char* field, std::string fallback) const;
  float Number(const char* field, float fallback) const;

 private:
  // The field's value when it is there and `is_type` holds for it.
  const Json* Find(const char* field, bool (Json::*is_type)() const noexcept, const char* expected) const;

  std::string path_;
  Json values_ = Json::object();
};

}  // namespace wh
