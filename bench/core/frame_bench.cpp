// One frame with 10,000 objects: the cost of an each-frame call, of a resumed routine, and the heap
// allocations of a steady-state frame (counted by the replaced global allocator in alloc_counter.cpp).
#include <benchmark/benchmark.h>

#include <chrono>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace {

using namespace wh;

class Ticker : public Component {
 public:
  void OnFrame() override { ++count; }
  int count = 0;
};

class Waiter : public Component {
 public:
  Routine Loop() {
    while (true) {
      co_await NextFrame{};
      ++count;
    }
  }
  int count = 0;
};

constexpr int kObjects = 10000;

void Populate(Engine& engine, bool tickers, bool waiters) {
  Registry::Register<Ticker>("BenchTicker");
  Registry::Register<Waiter>("BenchWaiter");
  for (int i = 0; i < kObjects; ++i) {
    Object& o = engine.CreateObject("o");
    if (tickers) o.AddComponent<Ticker>();
    if (waiters) {
      auto& w = o.AddComponent<Waiter>();
      w.StartRoutine("loop", w.Loop());
    }
  }
  for (int i = 0; i < 3; ++i) engine.RunFrame(1 / 60.f);  // starts done, lists warm
}

double MeasureFrameNs(Engine& engine, benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine.RunFrame(1 / 60.f);
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  return total / static_cast<double>(state.iterations());
}

// Subtracts the cost of a frame with bare objects, so that the counters are per call / per routine.
double EmptyFrameNs() {
  Engine engine;
  Populate(engine, false, false);
  double total = 0;
  for (int i = 0; i < 200; ++i) {
    auto start = std::chrono::steady_clock::now();
    engine.RunFrame(1 / 60.f);
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  return total / 200;
}

// A frame of 10,000 components of one kind, less a frame of bare objects, per component.
void MeasurePerComponent(benchmark::State& state, bool tickers, bool waiters, const char* counter) {
  Engine engine;
  Populate(engine, tickers, waiters);
  double empty = EmptyFrameNs();
  double frame = MeasureFrameNs(engine, state);
  state.counters[counter] = std::max(0.0, frame - empty) / kObjects;
}

void BM_FrameCalls(benchmark::State& state) { MeasurePerComponent(state, true, false, "ns_per_call"); }
BENCHMARK(BM_FrameCalls)->Unit(benchmark::kMicrosecond);

void BM_FrameRoutines(benchmark::State& state) { MeasurePerComponent(state, false, true, "ns_per_routine"); }
BENCHMARK(BM_FrameRoutines)->Unit(benchmark::kMicrosecond);

void BM_FrameSteadyState(benchmark::State& state) {
  Engine engine;
  Populate(engine, true, true);
  long allocs = 0;
  for (auto _ : state) {
    long before = wh::bench::Allocations();
    engine.RunFrame(1 / 60.f);
    allocs += wh::bench::Allocations() - before;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameSteadyState)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
