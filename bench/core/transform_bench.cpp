// Reading and moving a transform two levels deep (a pooled copy under its pool key) against one at the
// root: what a creature pays for its own position each frame.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

using namespace wh;

// root -> key -> leaf, with a turn and a scale on the way so that nothing is an identity.
Transform& Nested(Engine& engine) {
  Object& root = engine.CreateObject("Pool");
  root.GetTransform().SetPosition({5, 0, 5});
  Object& key = engine.CreateObject("Key", &root);
  key.GetTransform().SetLocalEulerAngles({0, 30, 0});
  key.GetTransform().SetLocalScale({2, 2, 2});
  Object& leaf = engine.CreateObject("Leaf", &key);
  leaf.GetTransform().SetLocalPosition({1, 0, 1});
  return leaf.GetTransform();
}

void BM_WorldPosition(benchmark::State& state) {
  Engine engine;
  Transform& t = state.range(0) ? Nested(engine) : engine.CreateObject("Root").GetTransform();
  for (auto _ : state) benchmark::DoNotOptimize(t.Position());
}
BENCHMARK(BM_WorldPosition)->ArgName("nested")->Arg(0)->Arg(1);

void BM_Translate(benchmark::State& state) {
  Engine engine;
  Transform& t = state.range(0) ? Nested(engine) : engine.CreateObject("Root").GetTransform();
  for (auto _ : state) t.Translate({0, 0, 0.001f});
}
BENCHMARK(BM_Translate)->ArgName("nested")->Arg(0)->Arg(1);

}  // namespace
