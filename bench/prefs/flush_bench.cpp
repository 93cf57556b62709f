// The end-of-frame commit of the preference store, alone and while another process holds the write lock:
// a frame with pending writes must not stall waiting for that lock (its writes stay pending instead).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/preferences.h"

namespace {

using namespace wh;

class ScratchStore {
 public:
  ScratchStore() {
    char pattern[] = "/tmp/wh-prefs-bench-XXXXXX";
    folder_ = mkdtemp(pattern);
    path_ = folder_ + "/prefs.sqlite";
  }
  ~ScratchStore() { std::filesystem::remove_all(folder_); }
  const std::string& path() const { return path_; }

 private:
  std::string folder_, path_;
};

void FrameCommits(benchmark::State& state, bool locked_elsewhere) {
  ScratchStore scratch;
  std::unique_ptr<Preferences> prefs = Preferences::OpenFile(scratch.path());
  prefs->SetInt("GoldCurrent", 0);
  prefs->Flush();
  sqlite3* other = nullptr;
  sqlite3_open(scratch.path().c_str(), &other);
  if (locked_elsewhere) sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  int gold = 0;
  for (auto _ : state) {
    prefs->SetInt("GoldCurrent", ++gold);  // one changed key, as a kill reward writes
    prefs->Flush();
  }
  if (locked_elsewhere) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

void BM_FrameCommit(benchmark::State& state) { FrameCommits(state, false); }
void BM_FrameCommitWhileAnotherProcessHoldsTheLock(benchmark::State& state) { FrameCommits(state, true); }

BENCHMARK(BM_FrameCommit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCommitWhileAnotherProcessHoldsTheLock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
