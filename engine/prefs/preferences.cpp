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

// The last commit of a run waits this long for another process (a second copy of the game, a backup tool)
// to let go of the file; each frame's commit does not wait at all and retries at the next frame.
constexpr int kExitLockWaitMs = 3000;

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

Preferences::~Preferences() { FlushBeforeExit(); }

std::unique_ptr<Preferences> Preferences::InMemory() {
  return std::unique_ptr<Preferences>(new Preferences(nullptr, {}));
}

std::unique_ptr<Preferences> Preferences::OpenFile(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  std::error_code folder_error;  // a folder that cannot be made shows up as an open failure below
  if (!folder.empty()) fs::create_directories(folder, folder_error);
  return Open(path, true);
}

std::unique_ptr<Preferences> Preferences::Open(const std::string& path, bool may_go_beside) {
  std::error_code status_error;
  const fs::file_status status = fs::status(path, status_error);
  if (fs::exists(status) && !fs::is_regular_file(status)) return Unsaved(path, "it is not a regular file");

  SqliteStore::Opened opened = SqliteStore::Open(path);
  if (opened.status == SqliteStore::Status::Bad) {
    std::error_code move_error;
    const std::string moved = MoveAside(path, &move_error);
    if (moved.empty())
      return Unsaved(path, opened.error + "; it cannot be moved aside: " + move_error.message());
    Log::Error("prefs: {} cannot be used ({}); moved it to {} and started an empty store", path, opened.error,
               moved);
    opened = SqliteStore::Open(path);
  }
  if (opened.status == SqliteStore::Status::Foreign) {
    if (!may_go_beside) return Unsaved(path, opened.error);
    const std::string beside = path + ".wildhorn";
    Log::Error("prefs: {} is not a store of this game ({}); it is left as it is, and the store is {}", path,
               opened.error, beside);
    return Open(beside, false);
  }
  if (opened.status != SqliteStore::Status::Ok) return Unsaved(path, opened.error);
  Log::Info("prefs: opened {} with {} keys", path, opened.values.size());
  return std::unique_ptr<Preferences>(new Preferences(std::move(opened.store), std::move(opened.values)));
}

// A store file that cannot be written this run: left as it is, its values read when that is possible, and
// every write kept in memory.
std::unique_ptr<Preferences> Preferences::Unsaved(const std::string& path, const std::string& why) {
  SqliteStore::Opened read;
  std::error_code status_error;
  if (fs::is_regular_file(path, status_error)) read = SqliteStore::Read(path);
  const bool was_read = read.status == SqliteStore::Status::Ok;
  Log::Error(
      "prefs: cannot write {} ({}); it is left as it is, {}, and this run's progress is kept in "
      "memory only and will not be saved",
      path, why,
      was_read ? fmt::format("{} {} read from it", read.values.size(),
                             read.values.size() == 1 ? "key was" : "keys were")
               : "nothing was read from it");
  std::unique_ptr<Preferences> prefs(new Preferences(nullptr, was_read ? std::move(read.values) : Values{}));
  prefs->cannot_save_ = true;
  return prefs;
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
  std::string error;
  if (Commit(0, &error)) {
    if (failed_commits_ > 0) Log::Info("prefs: commit works again after {} failed attempts", failed_commits_);
    failed_commits_ = 0;
  } else if (failed_commits_++ == 0) {
    Log::Error("prefs: commit failed ({}); {} changes stay pending and are retried at the next flush", error,
               dirty_.size() + (cleared_ ? 1 : 0));
  }
}

void Preferences::FlushBeforeExit() {
  if (!cleared_ && dirty_.empty()) return;
  std::string error;
  if (Commit(kExitLockWaitMs, &error)) return;
  Log::Error("prefs: the last commit to {} failed ({}); these changes are lost: {}", store_->Path(), error,
             PendingChanges());
}

// Writes every pending change in one transaction; memory-only stores have nothing to write to.
bool Preferences::Commit(int lock_wait_ms, std::string* error) {
  if (store_) {
    std::vector<SqliteStore::Change> changes;
    changes.reserve(dirty_.size());
    for (const std::string& key : dirty_) {
      auto it = values_.find(key);
      changes.push_back({key, it != values_.end() ? &it->second : nullptr});
    }
    if (!store_->Commit(cleared_, changes, lock_wait_ms, error)) return false;
  }
  dirty_.clear();
  cleared_ = false;
  return true;
}

// The pending changes as a log line lists them: `"key" = value`, `"key" deleted`, "every key deleted".
std::string Preferences::PendingChanges() const {
  std::string listed = cleared_ ? "every key deleted" : "";
  for (const std::string& key : dirty_) {
    if (!listed.empty()) listed += ", ";
    auto it = values_.find(key);
    if (it == values_.end()) {
      listed += fmt::format("\"{}\" deleted", key);
      continue;
    }
    const PrefValue& value = it->second;
    switch (value.type) {
      case PrefValue::Type::Int:
        listed += fmt::format("\"{}\" = {}", key, value.i);
        break;
      case PrefValue::Type::Float:
        listed += fmt::format("\"{}\" = {}", key, value.f);
        break;
      case PrefValue::Type::Text:
        listed += fmt::format("\"{}\" = \"{}\"", key, value.text);
        break;
    }
  }
  return listed;
}

}  // namespace wh
