#include "engine/prefs/sqlite_store.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/log.h"

namespace wh {
namespace {

// At start another process may be finishing a commit: waiting this long once is harmless. A frame never
// waits (its commit is retried at the next frame); the last commit before the game ends waits longer.
constexpr int kOpenLockWaitMs = 100;

// The store's one table, exactly as SQLite records it in the schema. The value column has no declared
// type, so SQLite keeps each value's own storage class (integer, real or text). That storage class is the
// preference's type: a float 3.0 stays a real and reads back as a float. A file whose schema holds anything
// else is some other program's: an integer key or a CHECK on the value would refuse our writes, and a
// table without a primary key would gather duplicate rows, so such a file is never written to.
constexpr const char* kTableSql = "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID";

// A file SQLite reports as not a database or corrupt is beyond use; any other failure says nothing
// against the file itself.
SqliteStore::Status StatusOf(sqlite3* db) {
  const int code = sqlite3_errcode(db) & 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? SqliteStore::Status::Bad
                                                         : SqliteStore::Status::Unusable;
}

// `path` as an SQLite URI ("file:" and the path with every byte outside a few safe ones percent-encoded),
// so that a "?" or "#" in a folder name stays part of the path.
std::string FileUri(const std::string& path) {
  std::string uri = path.starts_with('/') ? "file://" : "file:";
  for (const char c : path) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '/' || c == '.' || c == '_' || c == '-';
    uri += safe ? std::string(1, c) : fmt::format("%{:02X}", static_cast<unsigned char>(c));
  }
  return uri;
}

std::string ColumnText(sqlite3_stmt* row, int column) {
  const unsigned char* text = sqlite3_column_text(row, column);  // before column_bytes, as SQLite asks
  const int size = sqlite3_column_bytes(row, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

// Reads a stored value, or says in `why` why a preference cannot hold it.
std::optional<PrefValue> ReadValue(sqlite3_stmt* row, int column, std::string* why) {
  PrefValue value;
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 stored = sqlite3_column_int64(row, column);
      if (stored < INT_MIN || stored > INT_MAX) {
        *why = fmt::format("integer {} does not fit an int", stored);
        return std::nullopt;
      }
      value.type = PrefValue::Type::Int;
      value.i = static_cast<int>(stored);
      return value;
    }
    case SQLITE_FLOAT: {
      const double stored = sqlite3_column_double(row, column);
      if (std::isfinite(stored) && std::abs(stored) > FLT_MAX) {
        *why = fmt::format("real {} does not fit a float", stored);
        return std::nullopt;
      }
      value.type = PrefValue::Type::Float;
      value.f = static_cast<float>(stored);
      return value;
    }
    case SQLITE_TEXT:
      value.type = PrefValue::Type::Text;
      value.text = ColumnText(row, column);
      return value;
    case SQLITE_BLOB:
      *why = "the value is a blob";
      return std::nullopt;
    default:
      *why = "the value is NULL";
      return std::nullopt;
  }
}

void BindValue(sqlite3_stmt* statement, int index, const PrefValue& value) {
  switch (value.type) {
    case PrefValue::Type::Int:
      sqlite3_bind_int(statement, index, value.i);
      break;
    case PrefValue::Type::Float:
      sqlite3_bind_double(statement, index, value.f);
      break;
    case PrefValue::Type::Text:
      sqlite3_bind_text64(statement, index, value.text.data(), value.text.size(), SQLITE_STATIC, SQLITE_UTF8);
      break;
  }
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Connect(const std::string& name, const std::string& path, int flags,
                                                  Opened* opened) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));  // closes the handle on every way out
  if (rc != SQLITE_OK) {
    store->Failed(opened);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kOpenLockWaitMs);
  // Until the file is known to be good, closing must not checkpoint a WAL into it or delete the WAL:
  // a file that is not used is kept exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return store;
}

SqliteStore::Opened SqliteStore::Open(const std::string& path) {
  Opened opened;
  std::unique_ptr<SqliteStore> store =
      Connect(path, path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &opened);
  if (!store) return opened;
  if (sqlite3_db_readonly(store->db_, "main") == 1) {  // SQLite fell back to reading only
    opened.error = "the file or its disk is read-only";
    return opened;
  }
  bool empty = false;
  if (!store->Check(&opened, &empty)) return opened;
  std::string journal_mode;
  if (!store->QueryText("PRAGMA journal_mode=WAL", &journal_mode) || journal_mode != "wal") {
    store->Failed(&opened);
    if (!journal_mode.empty()) opened.error = "cannot switch to WAL mode, still " + journal_mode;
    return opened;
  }
  if (!store->Exec("PRAGMA synchronous=NORMAL") || (empty && !store->Exec(kTableSql)) || !store->Prepare()) {
    store->Failed(&opened);
    return opened;
  }
  sqlite3_busy_timeout(store->db_, 0);
  sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  opened.status = Status::Ok;
  opened.store = std::move(store);
  return opened;
}

SqliteStore::Opened SqliteStore::Read(const std::string& path) {
  Opened opened;
  bool empty = false;
  std::unique_ptr<SqliteStore> store = Connect(path, path, SQLITE_OPEN_READONLY, &opened);
  if (store && store->Check(&opened, &empty)) {
    opened.status = Status::Ok;
    return opened;
  }
  const int code = store ? sqlite3_errcode(store->db_) & 0xff : SQLITE_CANTOPEN;
  if (opened.status != Status::Unusable || code == SQLITE_BUSY || code == SQLITE_LOCKED) return opened;
  // Without write access to the folder, or space on the disk, SQLite cannot make the WAL index (-shm)
  // that a normal read needs. Read the file as immutable then: the state of its last checkpoint, which
  // is all a cleanly closed store holds. A WAL left by a crash is not read, and stays for a later start.
  Opened immutable;
  store = Connect(FileUri(path) + "?mode=ro&immutable=1", path, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                  &immutable);
  if (store && store->Check(&immutable, &empty)) {
    immutable.status = Status::Ok;
    return immutable;
  }
  return opened;  // the first failure explains more than the fallback's
}

bool SqliteStore::Check(Opened* opened, bool* empty) {
  // SQLite reads a file lazily, so garbage or a truncated file shows up here, not when it is opened.
  std::vector<std::string> integrity;
  if (!QueryRows("PRAGMA integrity_check", &integrity)) return Failed(opened);
  if (integrity.empty() || integrity[0] != "ok") {
    opened->status = Status::Bad;
    opened->error = "integrity check: " + (integrity.empty() ? std::string("no answer") : integrity[0]);
    return false;
  }
  std::vector<std::string> schema;
  if (!QueryRows("SELECT coalesce(sql, type || ' ' || name) FROM sqlite_schema", &schema)) {
    return Failed(opened);
  }
  *empty = schema.empty();
  if (schema.size() > 1 || (schema.size() == 1 && schema[0] != kTableSql)) {
    opened->status = Status::Foreign;
    opened->error = "its schema is not the store's: " + schema[0];
    if (schema.size() > 1) opened->error += fmt::format(" and {} more", schema.size() - 1);
    return false;
  }
  return *empty || Load(&opened->values) || Failed(opened);
}

bool SqliteStore::Failed(Opened* opened) const {
  opened->status = StatusOf(db_);
  opened->error = sqlite3_errmsg(db_);
  return false;
}

SqliteStore::~SqliteStore() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_finalize(delete_all_);
  sqlite3_close(db_);  // the last connection to close checkpoints the WAL into the file
}

bool SqliteStore::Commit(bool clear_all, std::span<const Change> changes, int lock_wait_ms,
                         std::string* error) {
  sqlite3_busy_timeout(db_, lock_wait_ms);
  bool ok = Exec("BEGIN IMMEDIATE") && (!clear_all || Run(delete_all_));
  for (const Change& change : changes) {
    if (!ok) break;
    sqlite3_stmt* statement = change.value ? upsert_ : delete_;
    sqlite3_bind_text64(statement, 1, change.key.data(), change.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (change.value) BindValue(statement, 2, *change.value);
    ok = Run(statement);
  }
  ok = ok && Exec("COMMIT");
  if (!ok) {
    *error = sqlite3_errmsg(db_);
    Exec("ROLLBACK");  // fails harmlessly when no transaction was open
  }
  sqlite3_busy_timeout(db_, 0);
  return ok;
}

bool SqliteStore::Prepare() {
  auto prepare = [this](const char* sql, sqlite3_stmt** statement) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK;
  };
  return prepare("INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", &upsert_) &&
         prepare("DELETE FROM kv WHERE key = ?1", &delete_) && prepare("DELETE FROM kv", &delete_all_);
}

bool SqliteStore::Exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteStore::QueryText(const char* sql, std::string* text) {
  std::vector<std::string> rows;
  if (!QueryRows(sql, &rows) || rows.empty()) return false;
  *text = std::move(rows[0]);
  return true;
}

bool SqliteStore::QueryRows(const char* sql, std::vector<std::string>* rows) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) rows->push_back(ColumnText(statement, 0));
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

bool SqliteStore::Load(Preferences::Values* values) {
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &select, nullptr) != SQLITE_OK) return false;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    std::string key = ColumnText(select, 0);
    std::string why;
    if (std::optional<PrefValue> value = ReadValue(select, 1, &why)) {
      values->insert_or_assign(std::move(key), std::move(*value));
    } else {
      Log::Error("prefs: skipped key '{}' in {}: {}", key, path_, why);
    }
  }
  sqlite3_finalize(select);
  return rc == SQLITE_DONE;
}

bool SqliteStore::Run(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

}  // namespace wh
