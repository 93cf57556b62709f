// Opening a store that cannot be used: a bad file is moved aside with its bytes intact and an empty store
// starts in its place; a file another process holds is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/prefs/preferences.h"
#include "tests/engine/prefs/prefs_test_util.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// The moved-aside stores in `dir` (not their -wal/-shm companions), by name.
std::vector<std::string> BadStores(const fs::path& dir) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("prefs.sqlite.bad-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
      found.push_back(entry.path().string());
    }
  }
  // Directory iteration has no set order; sorting lets two listings be compared directly.
  std::sort(found.begin(), found.end());
  return found;
}

// Fills 8192 bytes with a pattern set by the seed. The product is taken first, then the remainder:
// with 'a' (97), i = 1 gives 97 + 31 = 128 and i = 9 gives 97 + 279 % 251 = 125. Different seeds
// give different contents, so files can be told apart later.
std::string Garbage(char seed) {
  std::string bytes;
  for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>(seed + i * 31 % 251));
  return bytes;
}

// A real store several pages long, cut in half: the header is intact but the pages it names are missing.
void WriteTruncatedStore(const std::string& path) {
  {
    // The inner scope ends the store's life before its file is read and cut. The values alone come
    // to 40,000 bytes.
    std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path);
    for (int i = 0; i < 400; ++i) prefs->SetString("key " + std::to_string(i), std::string(100, 'v'));
  }
  const std::string whole = test::ReadBytes(path);
  // A failed ASSERT returns from this helper only; the calling test would carry on.
  ASSERT_GT(whole.size(), 8192u);
  test::WriteBytes(path, whole.substr(0, whole.size() / 2));
}

struct BadFileCase {
  const char* name;
  std::function<void(const std::string& path)> write;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

class BadStoreTest : public testing::TestWithParam<BadFileCase> {
 protected:
  // Must stay above path_, which is built from it: members are initialised in the order they are
  // declared.
  test::TempDir dir_;
  std::string path_ = dir_ / "prefs.sqlite";
};

TEST_P(BadStoreTest, IsMovedAsideAndAnEmptyStoreStarts) {
  GetParam().write(path_);
  const std::string original = test::ReadBytes(path_);
  const std::string original_wal = test::ReadBytes(path_ + "-wal");
  // Starts after the bad file is written, so errors from preparing it are not counted.
  test::LogCapture log;

  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path_);
  ASSERT_TRUE(prefs->IsPersistent());
  EXPECT_TRUE(prefs->All().empty());
  const std::vector<std::string> bad = BadStores(dir_.path());
  ASSERT_EQ(bad.size(), 1u);
  // Comparing inside EXPECT_TRUE keeps kilobytes of binary out of a failure message.
  EXPECT_TRUE(test::ReadBytes(bad[0]) == original) << "the moved store's bytes changed";
  EXPECT_TRUE(test::ReadBytes(bad[0] + "-wal") == original_wal) << "its WAL was not moved with it";
  EXPECT_EQ(log.Errors({path_, "moved it to " + bad[0]}), 1u);

  prefs->SetInt("works", 1);
  // Closes the new store first, so the value has to come back from the file.
  prefs.reset();
  std::unique_ptr<Preferences> reopened = Preferences::OpenFile(path_);
  EXPECT_EQ(reopened->GetInt("works"), 1);
  // The second open finds a good store: nothing more is moved aside and no further error is
  // logged.
  EXPECT_EQ(BadStores(dir_.path()), bad);
  EXPECT_EQ(log.Errors({}), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadStoreTest,
    testing::Values(BadFileCase{"Garbage",
                                [](const std::string& path) { test::WriteBytes(path, Garbage('a')); }},
                    BadFileCase{"TruncatedDatabase", WriteTruncatedStore},
                    BadFileCase{"GarbageWithLeftoverWal",
                                [](const std::string& path) {
                                  test::WriteBytes(path, Garbage('a'));
                                  test::WriteBytes(path + "-wal", Garbage('w'));
                                }}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST(BadStoreRepeatTest, EachBadStoreIsKeptEvenWithinOneSecond) {
  test::TempDir dir;
  const std::string path = dir / "prefs.sqlite";
  test::WriteBytes(path, Garbage('a'));
  // The returned store is dropped at the end of the statement, so it is gone before the next write
  // replaces its file.
  Preferences::OpenFile(path);
  test::WriteBytes(path, Garbage('b'));
  Preferences::OpenFile(path);

  const std::vector<std::string> bad = BadStores(dir.path());
  ASSERT_EQ(bad.size(), 2u);
  std::vector<std::string> contents = {test::ReadBytes(bad[0]), test::ReadBytes(bad[1])};
  // The file names need not tell which store came first, so the contents are sorted; the one from
  // seed 'a' begins with the smaller byte.
  std::sort(contents.begin(), contents.end());
  EXPECT_TRUE(contents == (std::vector<std::string>{Garbage('a'), Garbage('b')}))
      << "a bad store was overwritten";
}

TEST(BadStoreRepeatTest, AStoreLockedByAnotherProcessIsNotMovedAside) {
  test::TempDir dir;
  const std::string path = dir / "prefs.sqlite";
  sqlite3* other = nullptr;
  // A second connection plays the other process: SQLite's locks keep connections apart even within
  // one process.
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  test::RawExec(
      other, "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID; INSERT INTO kv VALUES('kept', 5)");
  test::RawExec(other, "BEGIN EXCLUSIVE");  // a rollback-journal lock that keeps every reader out
  test::LogCapture log;

  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path);
  EXPECT_FALSE(prefs->IsPersistent());
  EXPECT_TRUE(BadStores(dir.path()).empty());
  EXPECT_EQ(log.Errors({"in memory only"}), 1u);

  test::RawExec(other, "ROLLBACK");
  sqlite3_close(other);
  // With the lock gone the same path opens and still holds the 5, so the in-memory fallback did
  // not replace the file.
  EXPECT_EQ(Preferences::OpenFile(path)->GetInt("kept"), 5);
}

}  // namespace
}  // namespace wh
