// The preference store in the frame loop: committed at the end of each frame, on pause and on quit. What is
// on disk is read with SQLite directly, beside the store's own connection, as another process would see it.
#include "engine/automation/prefs_system.h"
#include "console_fixture.h"

#include <sqlite3.h>

#include <optional>

namespace wh::test {
namespace {

// The committed integer under `key` in the store file, or nothing.
std::optional<int> OnDisk(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<int> out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(select) == SQLITE_ROW) out = sqlite3_column_int(select, 0);
    }
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return out;
}

class PrefsSystemTest : public ::testing::Test {
 protected:
  PrefsSystemTest() { engine.AddSystem(system); }
  ~PrefsSystemTest() override { engine.RemoveSystem(system); }

  ScratchDir dir;
  std::string path = dir / "prefs.sqlite";
  PrefsSystem system{Preferences::OpenFile(path)};
  Engine engine{EngineConfig{dir.Path(), 1}};
};

TEST_F(PrefsSystemTest, WritesReachDiskAtTheEndOfTheFrame) {
  ASSERT_TRUE(system.Store().IsPersistent());
  CurrentPrefs().SetInt("Gold", 7);
  EXPECT_EQ(OnDisk(path, "Gold"), std::nullopt);
  engine.RunFrame(1.0f / 60);
  EXPECT_EQ(OnDisk(path, "Gold"), 7);
}

TEST_F(PrefsSystemTest, PauseAndQuitCommitToo) {
  CurrentPrefs().SetInt("Gold", 1);
  engine.SetAppPaused(true);
  EXPECT_EQ(OnDisk(path, "Gold"), 1);
  CurrentPrefs().SetInt("Gold", 2);
  engine.Quit();
  EXPECT_EQ(OnDisk(path, "Gold"), 2);
}

TEST(CurrentPrefs, RefusesAnEngineWithoutAStore) {
  Engine engine;
  EXPECT_THROW(CurrentPrefs(), std::logic_error);
}

}  // namespace
}  // namespace wh::test
