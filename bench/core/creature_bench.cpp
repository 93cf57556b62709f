// A crowd frame: 1,000 pooled creatures two levels deep (pool / key / creature), each with three named
// routines, an animator whose parameters it sets every frame and a handler on an event raised every
// frame. Each frame 100 of them query, stop and restart a routine and 100 go back into the pool and
// out again. Counters: the cost of one routine operation, of one pool round trip, of reading the world
// position of an unchanged creature, and the heap allocations of the whole frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "alloc_counter.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/register_animation.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "game/core/mono_pull.h"

namespace {

using namespace wh;
using Clock = std::chrono::steady_clock;

constexpr int kCreatures = 1000;
constexpr int kChurn = 100;  // creatures per frame that restart a routine, and that cycle through the pool
constexpr float kFrame = 1 / 60.f;

// Raises the shared event once a frame.
class Herald : public Component {
 public:
  static inline Ref<Herald> instance;
  Event<int> OnTick;
  void OnFrame() override { OnTick.Raise(++ticks); }
  int ticks = 0;
};

class Creature : public Component {
 public:
  void OnCreate() override {
    anim = GetObject().GetComponent<Animator>();
    idle = anim->ParameterId("Idle", ParameterType::Bool);
    agrro = anim->ParameterId("Agrro", ParameterType::Bool);
    speed = anim->ParameterId("Speed", ParameterType::Float);
    moving = anim->ParameterId("Moving", ParameterType::Bool);  // the creature controller lacks it: -1
    Herald::instance->OnTick.Subscribe(this, &Creature::Hear);
  }
  void OnActivate() override {
    StartRoutine("cr_StateTimer", cr_StateTimer());
    StartRoutine("cr_CheckRange", cr_CheckRange());
    // A name longer than std::string's inline buffer: starting it must still allocate nothing.
    StartRoutine("cr_AttackCooldownTimer", cr_AttackCooldownTimer());
  }
  void OnFrame() override {
    anim->SetBool(idle, (heard & 64) == 0);
    anim->SetBool(agrro, (heard & 128) != 0);
    anim->SetFloat(speed, 1.0f + static_cast<float>(heard & 3));
    anim->SetBool(moving, true);  // a missing parameter's slot: ignored
  }
  void Hear(int tick) { heard = tick; }

  Routine cr_StateTimer() {
    while (true) co_await WaitSeconds{2.0f};
  }
  Routine cr_CheckRange() {
    while (true) {
      co_await WaitSeconds{0.25f};
      ++checks;
    }
  }
  Routine cr_AttackCooldownTimer() { co_await WaitSeconds{1.5f}; }

  Ref<Animator> anim;
  int idle = -1, agrro = -1, speed = -1, moving = -1;  // the animator's parameter slots
  int heard = 0;
  int checks = 0;
};

struct Crowd {
  Crowd() {
    RegisterAnimationTypes();
    Registry::Register<Herald>("BenchHerald");
    Registry::Register<Creature>("BenchCreature");
    Registry::Register<MonoPull>("MonoPull");
    engine.AddSystem(animation);
    Herald::instance = &engine.CreateObject("Herald").AddComponent<Herald>();
    Object& pool_object = engine.CreateObject("Pull");
    Object& key = engine.CreateObject("Wolf", &pool_object);
    Object& original = engine.CreateObject("Wolf", &key);
    original.SetActive(false);
    original.AddComponent<Animator>().controller = "creature";
    original.AddComponent<Creature>();
    pool = &pool_object.AddComponent<MonoPull>();
    pool->Init();
    for (int i = 0; i < kCreatures; ++i) creatures.push_back(pool->Pop("Wolf")->GetComponent<Creature>());
  }

  // One frame and the churn after it; adds what it measured to the totals.
  void Step() {
    long allocations_before = bench::Allocations();
    engine.RunFrame(kFrame);

    auto start = Clock::now();
    int running = 0;
    for (int i = 0; i < kChurn; ++i) {
      Creature& c = *creatures[(cursor + i) % kCreatures];
      running += c.IsRoutineRunning("cr_AttackCooldownTimer");
      c.StopRoutine("cr_AttackCooldownTimer");
      c.StartRoutine("cr_AttackCooldownTimer", c.cr_AttackCooldownTimer());
    }
    auto routines_done = Clock::now();
    for (int i = 0; i < kChurn; ++i)
      pool->Return(creatures[(cursor + i) % kCreatures]->GetObject(), key_name);
    for (int i = 0; i < kChurn; ++i) benchmark::DoNotOptimize(pool->Pop(key_name));
    auto pool_done = Clock::now();
    glm::vec3 sum(0);
    for (Creature* c : creatures) sum += c->GetTransform().Position();
    auto positions_done = Clock::now();
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(running);

    cursor = (cursor + kChurn) % kCreatures;
    allocations += bench::Allocations() - allocations_before;
    routine_ns += std::chrono::duration<double, std::nano>(routines_done - start).count();
    pool_ns += std::chrono::duration<double, std::nano>(pool_done - routines_done).count();
    position_ns += std::chrono::duration<double, std::nano>(positions_done - pool_done).count();
    ++steps;
  }
  void ResetTotals() { allocations = steps = 0, routine_ns = pool_ns = position_ns = 0; }

  Engine engine{EngineConfig{WH_SOURCE_DIR "/data"}};
  AnimationSystem animation{WH_SOURCE_DIR "/data/animators"};
  MonoPull* pool = nullptr;
  std::vector<Creature*> creatures;
  const std::string key_name = "Wolf";
  int cursor = 0;
  long allocations = 0, steps = 0;
  double routine_ns = 0, pool_ns = 0, position_ns = 0;
};

void BM_CreatureCrowd(benchmark::State& state) {
  Crowd crowd;
  for (int i = 0; i < 30; ++i) crowd.Step();  // every creature cycled and restarted: capacities are warm
  crowd.ResetTotals();
  for (auto _ : state) crowd.Step();
  const double steps = static_cast<double>(crowd.steps);
  state.counters["ns_per_routine_op"] = crowd.routine_ns / (steps * kChurn * 3);
  state.counters["ns_per_pool_cycle"] = crowd.pool_ns / (steps * kChurn);
  state.counters["ns_per_world_position"] = crowd.position_ns / (steps * kCreatures);
  state.counters["allocs_per_frame"] = static_cast<double>(crowd.allocations) / steps;
}
BENCHMARK(BM_CreatureCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace
