// The SQLite file behind a persistent Preferences: opening with integrity and schema checks, loading every
// row and committing a batch of changes as one transaction, with keys and values always bound as parameters.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace wh {

class SqliteStore {
 public:
  // What opening a file found. Only Bad may be moved out of the way: everything else is left untouched.
  enum class Status {
    Ok,
    Bad,       // SQLite reports it is not a database, or corrupt (the integrity check failed)
    Foreign,   // a sound database whose tables are not the store's: some other program's file
    Unusable,  // the file may be good but cannot be used now: read-only, full disk, I/O error, locked
  };
  struct Opened {
    Status status = Status::Unusable;
    std::unique_ptr<SqliteStore> store;  // set by Open when Ok
    Preferences::Values values;          // every row of a valid type, when Ok
    std::string error;                   // why the file could not be used
  };
  // Opens or creates the store at `path` (its folder must exist), in WAL mode with synchronous=NORMAL.
  // Rows holding a value of an unexpected type are skipped with a log line.
  static Opened Open(const std::string& path);
  // Reads the rows of the store at `path` without writing to it (never sets `store`), for a good store
  // that cannot be opened for writing: a read-only file or disk, a full disk.
  static Opened Read(const std::string& path);

  // One key to write; a null `value` deletes the key.
  struct Change {
    std::string_view key;
    const PrefValue* value = nullptr;
  };
  // Empties the table first when `clear_all`, then applies `changes`, all in one transaction, waiting at
  // most `lock_wait_ms` for another process's lock. On failure the transaction is rolled back, `error`
  // says why and false is returned.
  bool Commit(bool clear_all, std::span<const Change> changes, int lock_wait_ms, std::string* error);
  const std::string& Path() const { return path_; }

  ~SqliteStore();
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

 private:
  SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  // A connection to `name` (a path, or a URI with SQLITE_OPEN_URI); null, with `opened` saying why, when
  // SQLite cannot open it.
  static std::unique_ptr<SqliteStore> Connect(const std::string& name, const std::string& path, int flags,
                                              Opened* opened);
  // The integrity check, the schema check and, for a store that has its table, every row. False, with
  // `opened` saying why, when the file cannot serve as the store; `empty` is true for a file with no tables.
  bool Check(Opened* opened, bool* empty);
  // Records the connection's last error in `opened`; always false.
  bool Failed(Opened* opened) const;
  bool Prepare();
  bool Exec(const char* sql);
  bool QueryText(const char* sql, std::string* text);  // the first row's first column
  bool QueryRows(const char* sql, std::vector<std::string>* rows);
  bool Load(Preferences::Values* values);
  bool Run(sqlite3_stmt* statement);

  sqlite3* db_;
  std::string path_;  // for log lines
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* delete_all_ = nullptr;
};

}  // namespace wh
