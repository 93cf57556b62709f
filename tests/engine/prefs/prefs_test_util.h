// Helpers for the preference store tests: a scratch folder per test, raw file bytes, a captured log,
// and a look at what is really in a store file, read with SQLite directly rather than through the store.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace wh::test {

// A fresh folder under /tmp, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/wh-prefs-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    path_ = made ? made : "/tmp";
  }
  ~TempDir() {
    std::error_code ignored;
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Attaches an in-memory log sink for the lifetime of the object.
class LogCapture {
 public:
  LogCapture() { Log::AddSink(sink_); }
  ~LogCapture() { Log::RemoveSink(sink_); }
  // Error lines that contain every one of `parts`.
  size_t Errors(std::initializer_list<std::string_view> parts) const {
    size_t count = 0;
    for (const RingLogSink::Line& line : sink_->Since(0)) {
      bool all = line.level == LogLevel::Error;
      for (std::string_view part : parts) all = all && line.text.find(part) != std::string::npos;
      count += all ? 1 : 0;
    }
    return count;
  }
  const RingLogSink& sink() const { return *sink_; }

 private:
  std::shared_ptr<RingLogSink> sink_ = std::make_shared<RingLogSink>();
};

// A row as SQLite holds it: its storage class (typeof) and its value cast to text.
struct DiskRow {
  std::string type;
  std::string text;
  bool operator==(const DiskRow&) const = default;
};

inline void PrintTo(const DiskRow& row, std::ostream* out) { *out << row.type << ":" << row.text; }

// Every row of the kv table in `path`, read through a separate read-only connection.
inline std::map<std::string, DiskRow> DiskRows(const std::string& path) {
  std::map<std::string, DiskRow> rows;
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT key, typeof(value), CAST(value AS TEXT) FROM kv", -1, &select,
                         nullptr) == SQLITE_OK) {
    auto text = [&](int column) {
      const unsigned char* chars = sqlite3_column_text(select, column);
      return chars ? std::string(reinterpret_cast<const char*>(chars),
                                 static_cast<size_t>(sqlite3_column_bytes(select, column)))
                   : std::string();
    };
    while (sqlite3_step(select) == SQLITE_ROW) rows[text(0)] = DiskRow{text(1), text(2)};
  } else {
    ADD_FAILURE() << "cannot read " << path << ": " << sqlite3_errmsg(db);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rows;
}

// Runs SQL on the file through a separate connection, failing the test on error.
inline void RawExec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << sql << ": " << error;
  sqlite3_free(error);
}

}  // namespace wh::test
