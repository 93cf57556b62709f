#include "engine/prefs/preferences.h"

#include <pwd.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_store.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case PrefValue::Type::Int:
      return a.i == b.i;
    case PrefValue::Type::Float:
      return std::bit_cast<uint32_t>(a.f) == std::bit_cast<uint32_t>(b.f);  // keeps -0 apart from 0
    case PrefValue::Type::Text:
      return a.text == b.text;
  }
  return false;
}

// Renames a store that cannot be used to "<path>.bad-<unix time>", adding ".2", ".3"... when a file of that
// name already exists so that no earlier bad store is ever overwritten. Its WAL and shared-memory files
// move with it: left behind, a stale WAL could be replayed into the fresh store. Returns the new name, or
// an empty string (with `error` set) when the store could not be moved.
std::string MoveAside(const std::string& path, std::error_code* error) {
  const std::string stem = path + ".bad-" + std::to_string(std::time(nullptr));
  std::string moved = stem;
  for (int n = 2; fs::exists(moved) || fs::exists(moved + "-wal"); ++n)
    moved = stem + "." + std::to_string(n);
  fs::rename(path, moved, *error);
  if (*error) return {};
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;  // usually absent
    if (fs::exists(path + suffix)) fs::rename(path + suffix, moved + suffix, ignored);
  }
  return moved;
}

}  // namespace

Preferences::Preferences(std::unique_ptr<SqliteStore> store, Values values)
    : values_(std::move(values)), store_(std::move(store)) {}

Preferences::~Preferences() { Flush(); }

std::unique_ptr<Preferences> Preferences::InMemory() {
  return std::unique_ptr<Preferences>(new Preferences(nullptr, {}));
}

std::unique_ptr<Preferences> Preferences::OpenFile(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  std::error_code folder_error;  // a folder that cannot be made shows up as an open failure below
  if (!folder.empty()) fs::create_directories(folder, folder_error);

  SqliteStore::Opened opened = SqliteStore::Open(path);
  if (!opened.store && !opened.in_use && fs::exists(path)) {
    std::error_code move_error;
    const std::string moved = MoveAside(path, &move_error);
    if (moved.empty()) {
      Log::Error("prefs: {} cannot be used ({}) and cannot be moved aside ({})", path, opened.error,
                 move_error.message());
    } else {
      Log::Error("prefs: {} cannot be used ({}); moved it to {} and started an empty store", path,
                 opened.error, moved);
      opened = SqliteStore::Open(path);
    }
  }
  if (!opened.store) {
    Log::Error("prefs: cannot open {} ({}); preferences are kept in memory only and will not be saved", path,
               opened.error);
    return InMemory();
  }
  Log::Info("prefs: opened {} with {} keys", path, opened.values.size());
  return std::unique_ptr<Preferences>(new Preferences(std::move(opened.store), std::move(opened.values)));
}

std::string Preferences::DefaultPath() {
  fs::path base;
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && data_home[0] == '/') {
    base = data_home;  // the XDG rules say a relative value is invalid and must be ignored
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* user = getpwuid(getuid());
      home = user ? user->pw_dir : ".";
    }
    base = fs::path(home) / ".local" / "share";
  }
  return (base / "wildhorn" / "prefs.sqlite").string();
}

void Preferences::Put(std::string_view key, PrefValue value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (SameValue(it->second, value)) return;
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  dirty_.emplace(key);
}

void Preferences::SetInt(std::string_view key, int value) {
  PrefValue stored;
  stored.type = PrefValue::Type::Int;
  stored.i = value;
  Put(key, std::move(stored));
}

void Preferences::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    Log::Error("prefs: cannot store NaN for key '{}'; the write is ignored", key);
    return;
  }
  PrefValue stored;
  stored.type = PrefValue::Type::Float;
  stored.f = value;
  Put(key, std::move(stored));
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  PrefValue stored;
  stored.type = PrefValue::Type::Text;
  stored.text = value;
  Put(key, std::move(stored));
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == PrefValue::Type::Int ? it->second.i : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == PrefValue::Type::Float ? it->second.f : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == PrefValue::Type::Text ? it->second.text
                                                                         : std::string(fallback);
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_.emplace(key);
}

void Preferences::DeleteAll() {
  values_.clear();
  dirty_.clear();  // the table is emptied first, so earlier pending keys need no commit of their own
  cleared_ = true;
}

std::optional<PrefValue> Preferences::Find(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void Preferences::Flush() {
  if (!cleared_ && dirty_.empty()) return;
  if (store_) {
    std::vector<SqliteStore::Change> changes;
    changes.reserve(dirty_.size());
    for (const std::string& key : dirty_) {
      auto it = values_.find(key);
      changes.push_back({key, it != values_.end() ? &it->second : nullptr});
    }
    std::string error;
    if (!store_->Commit(cleared_, changes, &error)) {
      if (failed_commits_++ == 0) {
        Log::Error("prefs: commit failed ({}); {} changes stay pending and are retried at the next flush",
                   error, changes.size() + (cleared_ ? 1 : 0));
      }
      return;
    }
    if (failed_commits_ > 0) Log::Info("prefs: commit works again after {} failed attempts", failed_commits_);
    failed_commits_ = 0;
  }
  dirty_.clear();
  cleared_ = false;
}

}  // namespace wh
