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
  // SQLite-backed store at `path` (parent folders created). Progress is never hidden behind a new empty
  // store, and a file is only ever moved when it is certainly beyond use:
  // - a regular file SQLite reports as not a database or corrupt is moved aside to
  //   "<path>.bad-<unix time>" (kept, never deleted) and a fresh store is started at `path`;
  // - a sound database whose schema is not the store's (some other program's file) is left exactly as it
  //   is, and the store is "<path>.wildhorn" beside it;
  // - anything else (a folder or device at `path`, a read-only file or disk, a full disk, an I/O error,
  //   another process's lock) leaves `path` as it is: the values are read from it when that is possible,
  //   and the run keeps its writes in memory only (CannotSave() is true).
  // Each case is logged in one line.
  static std::unique_ptr<Preferences> OpenFile(const std::string& path);
  // The default location: $XDG_DATA_HOME/wildhorn/prefs.sqlite, or ~/.local/share/wildhorn/prefs.sqlite.
  static std::string DefaultPath();

  ~Preferences();  // flushes, as FlushBeforeExit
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
  // The last commit of a run: waits a few seconds for another process's lock instead of none, and logs
  // every change that still could not be written.
  void FlushBeforeExit();
  bool IsPersistent() const { return store_ != nullptr; }
  // A store file was asked for but this run cannot write to it: its writes are kept in memory only and
  // lost when it ends. The game tells the player so.
  bool CannotSave() const { return cannot_save_; }

 private:
  Preferences(std::unique_ptr<SqliteStore> store, Values values);
  // OpenFile once the folders exist; `may_go_beside` is false for the store beside a foreign file, which
  // has no further fallback.
  static std::unique_ptr<Preferences> Open(const std::string& path, bool may_go_beside);
  // The memory-only store of a run that cannot write `path`, holding the values read from it if any.
  static std::unique_ptr<Preferences> Unsaved(const std::string& path, const std::string& why);
  void Put(std::string_view key, PrefValue value);
  bool Commit(int lock_wait_ms, std::string* error);
  std::string PendingChanges() const;

  Values values_;
  std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last commit
  bool cleared_ = false;                      // DeleteAll since the last commit: empty the table first
  std::unique_ptr<SqliteStore> store_;        // null when memory-only
  int failed_commits_ = 0;                    // in a row; a broken disk is logged once, not every frame
  bool cannot_save_ = false;
};

}  // namespace wh
