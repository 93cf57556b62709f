// Loading a scene that places one prefab a hundred times, with the parsed prefab kept between uses and
// loads (the engine's prefab cache), against what one read and parse of that prefab costs: without the
// cache every use paid that once more.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/prefab_cache.h"
#include "engine/core/scene_loader.h"

namespace {

using namespace wh;
namespace fs = std::filesystem;

constexpr int kUses = 100;

fs::path WriteData() {
  fs::path dir = fs::temp_directory_path() / ("wh_bench_scene_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "prefabs");
  std::string children;
  for (int i = 0; i < 12; ++i) {
    children += std::string(i ? ", " : "") + R"({"name": "Part )" + std::to_string(i) +
                R"(", "position": [0.5, 1.25, -0.75], "rotation": [0, 30, 0], "scale": [1, 1, 1]})";
  }
  std::ofstream(dir / "prefabs/critter.json")
      << R"({"object": {"name": "Critter", "tag": "Animal", "children": [)" << children << "]}}";
  std::string uses;
  for (int i = 0; i < kUses; ++i) {
    uses += std::string(i ? ", " : "") + R"({"prefab": "critter", "name": "C)" + std::to_string(i) +
            R"(", "position": [)" + std::to_string(i) + ", 0, 0]}";
  }
  std::ofstream(dir / "scenes/herd.json") << R"({"objects": [)" << uses << "]}";
  return dir;
}

void BM_LoadSceneWithAHundredPrefabUses(benchmark::State& state) {
  fs::path dir = WriteData();
  {
    Engine engine(EngineConfig{dir.string(), 1});
    engine.LoadSceneNow("herd");  // the first load reads the prefab
    uint64_t reads_before = engine.Prefabs().Reads();
    for (auto _ : state) engine.LoadSceneNow("herd");
    state.counters["prefab_reads_per_load"] = static_cast<double>(engine.Prefabs().Reads() - reads_before) /
                                              static_cast<double>(state.iterations());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadSceneWithAHundredPrefabUses)->Unit(benchmark::kMillisecond);

void BM_ReadOnePrefabFile(benchmark::State& state) {
  fs::path dir = WriteData();
  std::string path = (dir / "prefabs/critter.json").string();
  for (auto _ : state) benchmark::DoNotOptimize(SceneLoader::ReadJsonFile(path));
  fs::remove_all(dir);
}
BENCHMARK(BM_ReadOnePrefabFile)->Unit(benchmark::kMicrosecond);

}  // namespace
