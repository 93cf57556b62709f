#include "engine/prefs/sqlite_store.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/core/log.h"

namespace wh {
namespace {

// Another process holding the file is abnormal; waiting longer than this would stall a frame.
constexpr int kBusyTimeoutMs = 100;

// The value column has no declared type, so SQLite keeps each value's own storage class (integer, real or
// text). That storage class is the preference's type: a float 3.0 stays a real and reads back as a float.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID";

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

SqliteStore::Opened SqliteStore::Open(const std::string& path) {
  Opened opened;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));  // closes the handle on every way out
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be good, closing must not checkpoint a WAL into it or delete the WAL:
    // a bad store is kept exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }

  // SQLite reads a file lazily, so garbage or a truncated file shows up here, not at sqlite3_open_v2.
  std::string integrity;
  std::string journal_mode;
  const bool ok = rc == SQLITE_OK && store->QueryText("PRAGMA integrity_check", &integrity) &&
                  integrity == "ok" && store->QueryText("PRAGMA journal_mode=WAL", &journal_mode) &&
                  journal_mode == "wal" && store->Exec("PRAGMA synchronous=NORMAL") &&
                  store->Exec(kCreateTable) && store->Prepare() && store->Load(&opened.values);
  if (ok) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    opened.store = std::move(store);
  } else if (!integrity.empty() && integrity != "ok") {
    opened.error = "integrity check: " + integrity;
  } else if (!journal_mode.empty() && journal_mode != "wal") {
    opened.error = "cannot switch to WAL mode, still " + journal_mode;
  } else {
    const int code = sqlite3_errcode(db) & 0xff;
    opened.in_use = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    opened.error = sqlite3_errmsg(db);
  }
  return opened;
}

SqliteStore::~SqliteStore() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_finalize(delete_all_);
  sqlite3_close(db_);  // the last connection to close checkpoints the WAL into the file
}

bool SqliteStore::Commit(bool clear_all, std::span<const Change> changes, std::string* error) {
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
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  const bool ok = sqlite3_step(statement) == SQLITE_ROW;
  if (ok) *text = ColumnText(statement, 0);
  sqlite3_finalize(statement);
  return ok;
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
