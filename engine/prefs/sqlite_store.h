// The SQLite file behind a persistent Preferences: opening with an integrity check, loading every row and
// committing a batch of changes as one transaction, with keys and values always bound as parameters.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/prefs/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace wh {

class SqliteStore {
 public:
  struct Opened {
    std::unique_ptr<SqliteStore> store;  // null when the file could not be used
    Preferences::Values values;          // every row of a valid type
    std::string error;                   // why the file could not be used
    bool in_use = false;                 // the failure was another process's lock, not a bad file
  };
  // Opens or creates the store at `path` (its folder must exist), in WAL mode with synchronous=NORMAL.
  // Rows holding a value of an unexpected type are skipped with a log line.
  static Opened Open(const std::string& path);

  // One key to write; a null `value` deletes the key.
  struct Change {
    std::string_view key;
    const PrefValue* value = nullptr;
  };
  // Empties the table first when `clear_all`, then applies `changes`, all in one transaction. On failure
  // the transaction is rolled back, `error` says why and false is returned.
  bool Commit(bool clear_all, std::span<const Change> changes, std::string* error);

  ~SqliteStore();
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

 private:
  SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  bool Prepare();
  bool Exec(const char* sql);
  bool QueryText(const char* sql, std::string* text);
  bool Load(Preferences::Values* values);
  bool Run(sqlite3_stmt* statement);

  sqlite3* db_;
  std::string path_;  // for log lines
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* delete_all_ = nullptr;
};

}  // namespace wh
