// The SQLite-backed store: what reaches the file, when, with which types, and what survives a killed process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <future>
#include <thread>

#include "engine/prefs/preferences.h"
#include "tests/engine/prefs/prefs_test_util.h"

namespace wh {
namespace {

using test::DiskRow;
using test::DiskRows;

// Runs the store against a real SQLite file and compares three views of it: what the live object
// answers, what a separate read-only connection finds in the file, and what a newly opened store
// loads. The fixture hands every test a fresh scratch folder and a path whose parent folders the
// store has to create. Int, Float and Text build expected values, and Set passes each to the
// setter for its type. Where a commit has to fail or wait, a second connection holds SQLite's
// write lock, and one test kills a forked writer to see what it had already committed.
class FileStoreTest : public testing::Test {
 protected:
  // Declared before path_, whose initializer reads it: members are built in declaration order.
  test::TempDir dir_;
  std::string path_ = dir_ / "nested/folder/prefs.sqlite";  // the folders do not exist yet
};

// Sets no type, unlike the two helpers below, so it relies on a default PrefValue being of type
// Int.
PrefValue Int(int i) {
  PrefValue value;
  value.i = i;
  return value;
}
PrefValue Float(float f) {
  PrefValue value;
  value.type = PrefValue::Type::Float;
  value.f = f;
  return value;
}
PrefValue Text(std::string text) {
  PrefValue value;
  value.type = PrefValue::Type::Text;
  value.text = std::move(text);
  return value;
}

void Set(Preferences& prefs, const std::string& key, const PrefValue& value) {
  switch (value.type) {
    case PrefValue::Type::Int:
      return prefs.SetInt(key, value.i);
    case PrefValue::Type::Float:
      return prefs.SetFloat(key, value.f);
    case PrefValue::Type::Text:
      return prefs.SetString(key, value.text);
  }
}

TEST_F(FileStoreTest, ValuesKeepTheirTypeAndBitsThroughTheFile) {
  const std::pair<std::string, PrefValue> cases[] = {
      {"int zero", Int(0)},
      {"int min", Int(INT_MIN)},
      {"int max", Int(INT_MAX)},
      {"whole float", Float(3.0f)},  // must not come back as the integer 3
      {"negative zero", Float(-0.0f)},
      {"tiny float", Float(FLT_TRUE_MIN)},
      {"huge float", Float(-FLT_MAX)},
      {"infinity", Float(INFINITY)},
      {"fraction", Float(0.1f)},
      {"empty text", Text("")},
      {"digits as text", Text("3.0")},
  };
  {
    std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path_);
    ASSERT_TRUE(prefs->IsPersistent());
    // This write is still pending when the float is set under the same key, so the float must
    // replace both its value and its type.
    prefs->SetString("whole float", "overwritten before the flush by another type");
    for (const auto& [key, value] : cases) Set(*prefs, key, value);
    prefs->Flush();
  }
  // SQLite casts the real 3.0 to "3.0" but the integer 3 to "3", so the text as well as the type
  // would show a lost fraction part.
  EXPECT_EQ(DiskRows(path_).at("whole float"), (DiskRow{"real", "3.0"}));
  EXPECT_EQ(DiskRows(path_).at("int max"), (DiskRow{"integer", "2147483647"}));

  std::unique_ptr<Preferences> reopened = Preferences::OpenFile(path_);
  EXPECT_EQ(reopened->All().size(), std::size(cases));
  for (const auto& [key, expected] : cases) {
    SCOPED_TRACE(key);
    std::optional<PrefValue> found = reopened->Find(key);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->type, expected.type);
    // The fields a type does not use are compared too, so loading has to leave them at their
    // defaults.
    EXPECT_EQ(found->i, expected.i);
    // Bits are compared because -0.0f == 0.0f is true: a lost sign would pass an ordinary
    // comparison, while 0x80000000 and 0 differ.
    EXPECT_EQ(std::bit_cast<uint32_t>(found->f), std::bit_cast<uint32_t>(expected.f));
    EXPECT_EQ(found->text, expected.text);
  }
}

TEST_F(FileStoreTest, KeysAndTextsAreStoredVerbatim) {
  // The quotes, statements and ?1 marks would change the SQL if keys or values were spliced into
  // it. The explicit length 3 keeps the bytes from the NUL onwards; the literal alone would end at
  // "a".
  const std::map<std::string, std::string> cases = {
      {"it's", "don't \"quote\" me"},         {"'); DROP TABLE kv; --", "x'); DELETE FROM kv; --"},
      {"\"key\" = ?1", "?2 %s {}"},           {"", "empty key"},
      {"line\nbreak", "tab\tand\r\nreturn"},  {"ключ 鹿 🦌", "значение ✓ 🌲"},
      {"nul inside", std::string("a\0b", 3)},
  };
  {
    std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path_);
    for (const auto& [key, value] : cases) prefs->SetString(key, value);
    prefs->Flush();
  }
  // DiskRows reports a failure when it cannot read kv, so a DROP TABLE that really ran would show
  // here as well.
  EXPECT_EQ(DiskRows(path_).size(), cases.size());
  std::unique_ptr<Preferences> reopened = Preferences::OpenFile(path_);
  std::map<std::string, std::string> read;
  for (const auto& [key, value] : reopened->All()) read[key] = value.text;
  EXPECT_EQ(read, cases);
}

TEST_F(FileStoreTest, WritesReachTheFileAtFlushAndNotBefore) {
  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path_);
  prefs->SetInt("coins", 10);
  prefs->SetString("name", "Fern");
  // This needs the kv table to exist, or DiskRows fails the test, so it also shows that opening
  // alone creates the table.
  EXPECT_TRUE(DiskRows(path_).empty());

  prefs->Flush();
  EXPECT_EQ(DiskRows(path_),
            (std::map<std::string, DiskRow>{{"coins", {"integer", "10"}}, {"name", {"text", "Fern"}}}));

  prefs->SetInt("coins", 11);
  prefs->SetInt("level", 2);
  EXPECT_EQ(DiskRows(path_).at("coins").text, "10");
  EXPECT_EQ(DiskRows(path_).count("level"), 0u);
  prefs.reset();  // closing flushes
  EXPECT_EQ(DiskRows(path_).at("coins").text, "11");
  EXPECT_EQ(DiskRows(path_).at("level").text, "2");
}

TEST_F(FileStoreTest, DeletesArePersisted) {
  // Opens a second store while the first is still open, so it sees just what has been committed.
  // The expected lists depend on the order in which All() yields the keys.
  auto keys_after_reopen = [this] {
    std::vector<std::string> keys;
    std::unique_ptr<Preferences> reopened = Preferences::OpenFile(path_);
    for (const auto& [key, value] : reopened->All()) keys.push_back(key + "=" + value.text);
    return keys;
  };
  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path_);
  prefs->SetString("a", "1");
  prefs->SetString("b", "2");
  prefs->SetString("c", "3");
  prefs->Flush();

  prefs->DeleteKey("b");
  prefs->SetString("temp", "set and deleted between flushes");
  prefs->DeleteKey("temp");
  prefs->DeleteKey("c");
  prefs->SetString("c", "back");  // the later write wins
  prefs->Flush();
  EXPECT_EQ(keys_after_reopen(), (std::vector<std::string>{"a=1", "c=back"}));

  // Order within one batch counts: DeleteAll must drop the pending d together with the stored a
  // and c, yet spare the writes made after it, so a comes back with its new value.
  prefs->SetString("d", "pending when everything is deleted");
  prefs->DeleteAll();
  prefs->SetString("a", "new");
  prefs->SetString("e", "5");
  prefs->Flush();
  EXPECT_EQ(keys_after_reopen(), (std::vector<std::string>{"a=new", "e=5"}));

  prefs->DeleteAll();
  prefs->Flush();
  EXPECT_TRUE(keys_after_reopen().empty());
}

TEST_F(FileStoreTest, RowsOfOtherTypesAreSkippedWithALogLine) {
  // The temporary store is destroyed at the end of this statement, which commits the row and
  // closes the file before raw SQL adds to it.
  Preferences::OpenFile(path_)->SetInt("good", 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  // 1099511627776 is 2^40, too wide for a 32-bit int, and 1e300 is far above FLT_MAX, about
  // 3.4e38. Neither fits a PrefValue although SQLite stores both.
  test::RawExec(db,
                "INSERT INTO kv VALUES('null row', NULL), ('blob row', x'0102'),"
                " ('wide integer', 1099511627776), ('wide real', 1e300)");
  sqlite3_close(db);

  test::LogCapture log;
  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path_);
  ASSERT_TRUE(prefs->IsPersistent());
  EXPECT_EQ(prefs->All().size(), 1u);
  EXPECT_EQ(prefs->GetInt("good"), 1);
  for (const char* key : {"null row", "blob row", "wide integer", "wide real"}) {
    EXPECT_EQ(log.Errors({"skipped", key}), 1u) << key;
  }
}

// Another connection holding the write lock makes commits fail without touching the store itself.
TEST_F(FileStoreTest, AFailedCommitIsLoggedOnceAndRetriedUntilItLands) {
  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path_);
  prefs->SetInt("score", 1);
  prefs->Flush();

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write.
  // Readers are not blocked, so DiskRows still works.
  test::RawExec(other, "BEGIN IMMEDIATE");
  test::LogCapture log;

  prefs->SetInt("score", 1);  // unchanged: no commit is attempted, so the lock cannot make it fail
  prefs->Flush();
  EXPECT_EQ(log.Errors({}), 0u);

  prefs->SetInt("score", 2);
  // Both flushes fail, but only the first is logged; the count of 2 appears in the recovery
  // message below.
  prefs->Flush();
  prefs->Flush();
  EXPECT_EQ(log.Errors({"commit failed"}), 1u);
  EXPECT_EQ(prefs->GetInt("score"), 2);
  EXPECT_EQ(DiskRows(path_).at("score").text, "1");

  test::RawExec(other, "ROLLBACK");
  sqlite3_close(other);
  prefs->Flush();
  EXPECT_EQ(DiskRows(path_).at("score").text, "2");
  EXPECT_TRUE(log.sink().Contains("commit works again after 2 failed attempts"));
  // Still just the error from the first failure: the recovery message is not logged as an error.
  EXPECT_EQ(log.Errors({}), 1u);
}

// Another process holding the write lock while the game quits: the last commit waits for it a while.
TEST_F(FileStoreTest, TheLastCommitWaitsForALockThatIsLetGoSoon) {
  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path_);
  prefs->SetInt("score", 1);
  prefs->Flush();

  // Makes the main thread wait until the lock is really held. Otherwise the flush below could
  // commit first and the check for "1" would fail.
  std::promise<void> locked;
  std::thread other([this, &locked] {
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    test::RawExec(db, "BEGIN IMMEDIATE");
    locked.set_value();
    // The hold must outlast the flush and the disk check in the main thread, yet end before the
    // closing store gives up waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    test::RawExec(db, "ROLLBACK");
    sqlite3_close(db);
  });
  locked.get_future().wait();
  prefs->SetInt("score", 2);
  prefs->Flush();  // a frame does not wait: the change stays pending
  EXPECT_EQ(DiskRows(path_).at("score").text, "1");
  prefs.reset();  // the game ends
  other.join();
  EXPECT_EQ(DiskRows(path_).at("score").text, "2");
}

TEST_F(FileStoreTest, WhatTheLastCommitCannotWriteIsLoggedKeyByKey) {
  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path_);
  prefs->SetInt("gone", 1);
  prefs->Flush();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  test::RawExec(other, "BEGIN IMMEDIATE");
  test::LogCapture log;

  prefs->SetInt("score", 2);
  prefs->SetFloat("volume", 0.5f);
  prefs->SetString("name", "Fern");
  prefs->DeleteKey("gone");
  // This same thread holds the lock and releases it only after the call, so FlushBeforeExit has to
  // give up by itself or the test would hang.
  prefs->FlushBeforeExit();
  // One line lists all the lost changes by key, not in the order they were made, which was score,
  // volume, name, gone. Texts are quoted, numbers are not.
  EXPECT_EQ(
      log.Errors({"last commit", "lost", R"("gone" deleted, "name" = "Fern", "score" = 2, "volume" = 0.5)"}),
      1u);
  test::RawExec(other, "ROLLBACK");
  sqlite3_close(other);
  EXPECT_EQ(DiskRows(path_).count("score"), 0u);
}

TEST_F(FileStoreTest, AFlushedWriteSurvivesSigkillOfTheWriter) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child never returns into the test framework: it ends through _exit or the signal, so the
  // destructor of prefs does not run and cannot flush.
  if (child == 0) {
    close(ready[0]);
    std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path_);
    for (int frame = 1; frame <= 30; ++frame) {  // a frame's writes, then its end-of-frame commit
      prefs->SetInt("frame", frame);
      prefs->SetString("progress", "frame " + std::to_string(frame));
      prefs->Flush();
    }
    prefs->SetInt("unflushed", 1);  // lost with the process: it is never committed
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    for (;;) pause();
  }
  // While the parent kept its own copy of the write end, read would not see end of file, and a
  // child that died early would leave it blocked.
  close(ready[1]);
  char byte = 0;
  const bool child_ready = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  // The child is killed and reaped before child_ready is checked, so a failed check leaves no
  // paused process behind.
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(child_ready) << "the writer exited before flushing";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(path_);
  EXPECT_EQ(prefs->GetInt("frame"), 30);
  EXPECT_EQ(prefs->GetString("progress"), "frame 30");
  EXPECT_FALSE(prefs->HasKey("unflushed"));
}

}  // namespace
}  // namespace wh
