// The device preference store: typed values by key, held in memory and committed to a SQLite file once
// per frame. The game's progress lives here, so a crash may lose the current frame but never a commit.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace wh {

class SqliteStore;

// One stored value: int, float or text, with its type kept.
struct PrefValue {
  enum class Type { Int, Float, Text } type = Type::Int;
  int i = 0;
  float f = 0;
  std::string text;
};

// The device key-value store. Main thread only.
class Preferences {
 public:
  using Values = std::map<std::string, PrefValue, std::less<>>;

  // Memory-only store (tests): never touches disk.
  static std::unique_ptr<Preferences> InMemory();
  // SQLite-backed store at `path` (parent folders created). A file that cannot be opened or fails its
  // integrity check is moved aside to "<path>.bad-<unix time>" (kept, never deleted), the error is logged and
  // a fresh empty store is started at `path`. When even that fails, or another process holds the file, the
  // error is logged and a memory-only store is returned so the game still runs (IsPersistent() is false).
  static std::unique_ptr<Preferences> OpenFile(const std::string& path);
  // The default location: $XDG_DATA_HOME/wildhorn/prefs.sqlite, or ~/.local/share/wildhorn/prefs.sqlite.
  static std::string DefaultPath();

  ~Preferences();  // flushes
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Writes land in memory at once and reach disk at the next Flush. Writing the value a key already holds
  // changes nothing, so code that sets its progress every frame costs no I/O.
  void SetInt(std::string_view key, int value);
  // NaN cannot be stored (SQLite keeps it as NULL): such a write is logged and ignored.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // Each returns `fallback` when the key is missing or holds another type.
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  std::optional<PrefValue> Find(std::string_view key) const;
  // Every value as the store holds it now, for the automation console. Valid until the next write.
  const Values& All() const { return values_; }

  // Commits every write since the last commit in one transaction. The engine calls it at the end of each
  // frame, on pause and on quit; it does nothing when nothing changed. A failed commit is logged and its
  // writes stay pending for the next Flush.
  void Flush();
  bool IsPersistent() const { return store_ != nullptr; }

 private:
  Preferences(std::unique_ptr<SqliteStore> store, Values values);
  void Put(std::string_view key, PrefValue value);

  Values values_;
  std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last commit
  bool cleared_ = false;                      // DeleteAll since the last commit: empty the table first
  std::unique_ptr<SqliteStore> store_;        // null when memory-only
  int failed_commits_ = 0;                    // in a row; a broken disk is logged once, not every frame
};

}  // namespace wh
