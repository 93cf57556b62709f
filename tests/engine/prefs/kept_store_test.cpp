// Stores that cannot be used as they are but are not broken: a folder or device at the path, a read-only
// file or disk, a full disk, another program's database. Each is left exactly as it was found, and the
// progress in it is never hidden behind a new empty store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <functional>

#include "engine/prefs/preferences.h"
#include "tests/engine/prefs/prefs_test_util.h"
#include "tests/engine/prefs/scratch_mounts.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// Puts something the store cannot use, or can only read, at its path, opens the store there and
// checks that the original is unchanged, that any progress in it can still be read, and that one
// error line names the path. AnyMovedAside searches a whole folder tree for names containing
// ".bad-", the mark of a file renamed out of the way. The read-only and foreign-database tests are
// parameterized: each case supplies the obstacle and a shared body runs the sequence. Where a good
// store was blocked, it is opened again once the obstacle is gone to show that it still works.
bool AnyMovedAside(const fs::path& dir) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().filename().string().find(".bad-") != std::string::npos) return true;
  }
  return false;
}

// A store holding some progress, closed as the game closes it.
void WriteGoodStore(const std::string& path) {
  // Destroying prefs on return commits both values, so the file is complete and closed when the
  // caller copies its bytes.
  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path);
  ASSERT_TRUE(prefs->IsPersistent());
  prefs->SetInt("GoldCurrent", 4321);
  prefs->SetInt("PlayerLevel", 7);
}

TEST(KeptStoreTest, AFolderOrDeviceAtThePathIsLeftAlone) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string& path)> make;  // returns why it cannot, or ""
  };
  const Case cases[] = {
      {"folder",
       [](const std::string& path) {
         fs::create_directory(path);
         test::WriteBytes(path + "/a note", "the player's own file");
         return std::string();
       }},
      {"device",  // a node like /dev/null, made in the scratch folder
       [](const std::string& path) {
         return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
                    ? std::string()
                    : "mknod: " + std::string(strerror(errno));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir / "prefs.sqlite";
    // A case that cannot be set up counts as a failure, but the loop goes on so that the other one
    // still runs.
    if (std::string why = c.make(path); !why.empty()) {
      ADD_FAILURE() << "cannot make the " << c.name << ": " << why;
      continue;
    }
    // Taken before the store opens, so that a folder or device replaced by a regular file would be
    // noticed afterwards.
    const fs::file_type type = fs::status(path).type();
    test::LogCapture log;

    std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path);
    EXPECT_FALSE(prefs->IsPersistent());
    EXPECT_TRUE(prefs->CannotSave());
    prefs->SetInt("GoldCurrent", 5);
    prefs.reset();

    EXPECT_EQ(fs::status(path).type(), type);
    EXPECT_FALSE(AnyMovedAside(dir.path()));
    if (type == fs::file_type::directory) {
      EXPECT_EQ(test::ReadBytes(path + "/a note"), "the player's own file");
      // The note must be the one entry, so no database or side file was created inside the folder.
      EXPECT_EQ(std::distance(fs::directory_iterator(path), fs::directory_iterator()), 1);
    }
    EXPECT_EQ(log.Errors({path, "not a regular file", "in memory only"}), 1u);
    EXPECT_EQ(log.Errors({}), 1u);
  }
}

// The two ways a good store becomes read-only: the file itself (immutable, so that even root cannot
// write it) or the disk under it (a read-only mount). Each returns why it cannot be done here, or "".
struct ReadOnlyCase {
  const char* name;
  // The test owns mount and passes it in for the case to fill, so a mount made here lasts until
  // the test resets it. The immutable file case leaves it empty.
  std::function<std::string(const test::TempDir& dir, const std::string& path,
                            std::optional<test::ScratchMount>* mount)>
      make;
  std::function<void(const std::string& path)> undo;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

class ReadOnlyStoreTest : public testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyStoreTest, IsReadAndLeftAsItIsWhileWritesStayInMemory) {
  test::TempDir dir;
  // The store gets a folder of its own because the disk case makes that whole folder read-only,
  // while the rest of dir stays writable.
  const std::string folder = dir / "store";
  const std::string path = folder + "/prefs.sqlite";
  WriteGoodStore(path);
  // Copied before make runs, and compared only after the obstacle is lifted but before the store
  // is reopened for writing.
  const std::string original = test::ReadBytes(path);
  std::optional<test::ScratchMount> mount;
  if (std::string why = GetParam().make(dir, path, &mount); !why.empty()) GTEST_SKIP() << why;
  test::LogCapture log;

  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path);
  EXPECT_FALSE(prefs->IsPersistent());
  EXPECT_TRUE(prefs->CannotSave());
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 4321) << "the player must see their progress";
  EXPECT_EQ(prefs->GetInt("PlayerLevel"), 7);
  prefs->SetInt("GoldCurrent", 1);
  prefs->Flush();
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 1) << "a write is kept in memory for the rest of the run";
  prefs.reset();
  // The 2 keys are GoldCurrent and PlayerLevel from WriteGoodStore.
  EXPECT_EQ(log.Errors({path, "cannot write", "2 keys were read from it", "in memory only"}), 1u);
  EXPECT_EQ(log.Errors({}), 1u);

  // Lifts whichever obstacle was made; the other of these two steps does nothing. An immutable
  // file left as it is could be neither opened for writing below nor deleted with the scratch
  // folder.
  mount.reset();
  GetParam().undo(path);
  // Comparing inside EXPECT_TRUE keeps the binary contents of both strings out of the failure
  // message.
  EXPECT_TRUE(test::ReadBytes(path) == original) << "the store's bytes changed";
  EXPECT_FALSE(AnyMovedAside(dir.path()));
  std::unique_ptr<Preferences> writable = Preferences::OpenFile(path);
  EXPECT_TRUE(writable->IsPersistent());
  // 4321 and not 1: the value set during the blocked run was never carried over to the file.
  EXPECT_EQ(writable->GetInt("GoldCurrent"), 4321);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReadOnlyStoreTest,
    testing::Values(ReadOnlyCase{"ImmutableFile",
                                 [](const test::TempDir&, const std::string& path, auto*) {
                                   return test::SetImmutable(path, true);
                                 },
                                 [](const std::string& path) { test::SetImmutable(path, false); }},
                    ReadOnlyCase{"ReadOnlyDisk",
                                 [](const test::TempDir& dir, const std::string&, auto* mount) {
                                   // emplace moves the returned mount into the optional, and the
                                   // moved-from temporary gives up its claim, so the folder is not
                                   // unmounted when this statement ends.
                                   mount->emplace(test::ScratchMount::ReadOnly(dir / "store"));
                                   return (*mount)->error;
                                 },
                                 [](const std::string&) {}}),
    [](const testing::TestParamInfo<ReadOnlyCase>& info) { return std::string(info.param.name); });

TEST(KeptStoreTest, AGoodStoreOnAFullDiskIsReadAndOpensOnceThereIsSpace) {
  test::TempDir dir;
  const std::string disk = dir / "disk";
  fs::create_directory(disk);
  // 256 KiB is 64 blocks of 4096 bytes, so the filler loop ends quickly. Declared after dir, the
  // mount is destroyed first, before dir deletes its tree.
  test::ScratchMount mount = test::ScratchMount::Tmpfs(disk, 256 * 1024);
  if (!mount.error.empty()) GTEST_SKIP() << mount.error;
  const std::string path = disk + "/prefs.sqlite";
  WriteGoodStore(path);
  const std::string original = test::ReadBytes(path);
  {
    std::ofstream filler(disk + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Flushing after each block makes a full disk end the loop at once, instead of leaving the
    // failed bytes in the stream's buffer.
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  ASSERT_LT(fs::space(disk).available, 4096u) << "the disk did not fill up";
  test::LogCapture log;

  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path);
  EXPECT_FALSE(prefs->IsPersistent());
  EXPECT_TRUE(prefs->CannotSave());
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 4321);
  prefs.reset();
  EXPECT_EQ(log.Errors({path, "cannot write", "2 keys were read from it"}), 1u);
  EXPECT_TRUE(test::ReadBytes(path) == original) << "the store's bytes changed";
  EXPECT_FALSE(AnyMovedAside(dir.path()));

  fs::remove(disk + "/filler");
  std::unique_ptr<Preferences> with_space = Preferences::OpenFile(path);
  EXPECT_TRUE(with_space->IsPersistent());
  EXPECT_EQ(with_space->GetInt("GoldCurrent"), 4321);
  with_space->SetInt("GoldCurrent", 4400);
  with_space.reset();
  // A third open reads the file afresh, which shows that 4400 was really committed when with_space
  // closed.
  EXPECT_EQ(Preferences::OpenFile(path)->GetInt("GoldCurrent"), 4400);
}

// Another program's database at the path, each with one row: sound files, but not laid out as the store.
struct ForeignCase {
  const char* name;
  const char* sql;
};

void PrintTo(const ForeignCase& c, std::ostream* out) { *out << c.name; }

class ForeignStoreTest : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignStoreTest, IsLeftAloneAndTheStoreGoesBesideIt) {
  test::TempDir dir;
  const std::string path = dir / "prefs.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  test::RawExec(db, GetParam().sql);
  // Closed before its bytes are copied, so the copy holds the finished database.
  sqlite3_close(db);
  const std::string original = test::ReadBytes(path);
  test::LogCapture log;

  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path);
  EXPECT_TRUE(prefs->IsPersistent());
  EXPECT_FALSE(prefs->CannotSave());
  EXPECT_TRUE(prefs->All().empty()) << "nothing is read from the other program's file";
  // The passes write 10, 11 and 12 under one key, and the file beside must end with a single
  // GoldCurrent row holding 12.
  for (int i = 0; i < 3; ++i) {  // with no primary key, each commit would add a row
    prefs->SetInt("GoldCurrent", 10 + i);
    prefs->SetString("Name", "Fern");
    prefs->Flush();
  }
  prefs.reset();

  EXPECT_TRUE(test::ReadBytes(path) == original) << "the other program's file changed";
  // SQLite keeps its write-ahead log under this name, so the file would be a trace of writing to
  // the other database in that mode.
  EXPECT_FALSE(fs::exists(path + "-wal"));
  EXPECT_EQ(
      test::DiskRows(path + ".wildhorn"),
      (std::map<std::string, test::DiskRow>{{"GoldCurrent", {"integer", "12"}}, {"Name", {"text", "Fern"}}}));
  EXPECT_EQ(log.Errors({path, "not a store of this game", path + ".wildhorn"}), 1u);
  EXPECT_EQ(log.Errors({}), 1u) << "no commit failed";

  // The foreign file is still at the path, so this open has to choose the neighbouring store again
  // rather than start empty.
  std::unique_ptr<Preferences> reopened = Preferences::OpenFile(path);
  EXPECT_EQ(reopened->GetInt("GoldCurrent"), 12);
  EXPECT_EQ(reopened->All().size(), 2u);
}

// Most entries are near misses. RowidTable lacks just WITHOUT ROWID, and ExtraTable has the full
// kv layout but a second table next to it. The CHECK in CheckOnValue would refuse an integer such
// as GoldCurrent = 10, so a store that accepted that file would fail at its commits.
const ForeignCase kForeignSchemas[] = {
    {"IntegerKey", "CREATE TABLE kv(key INTEGER PRIMARY KEY, value); INSERT INTO kv VALUES(1, 'x')"},
    {"CheckOnValue",
     "CREATE TABLE kv(key TEXT PRIMARY KEY, value CHECK(typeof(value) = 'text')) WITHOUT ROWID;"
     " INSERT INTO kv VALUES('GoldCurrent', 'x')"},
    {"NoPrimaryKey", "CREATE TABLE kv(key TEXT, value); INSERT INTO kv VALUES('GoldCurrent', 3)"},
    {"RowidTable", "CREATE TABLE kv(key TEXT PRIMARY KEY, value); INSERT INTO kv VALUES('GoldCurrent', 3)"},
    {"ExtraTable",
     "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID; CREATE TABLE notes(body);"
     " INSERT INTO kv VALUES('GoldCurrent', 3)"},
    {"NoKvTable", "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('a diary')"},
};

INSTANTIATE_TEST_SUITE_P(Schemas, ForeignStoreTest, testing::ValuesIn(kForeignSchemas),
                         [](const testing::TestParamInfo<ForeignCase>& info) {
                           // This becomes part of the test's name, so the case names must be
                           // unique and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace wh
