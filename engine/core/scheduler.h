// Runs the timed routines and delayed calls of every component, each at its place in the frame.
// Each component keeps its own routines and calls as a list threaded through the scheduler's records,
// so stopping, querying and detaching cost the same with ten routines in the process or ten thousand.
// Steady state allocates nothing: records and wait lists keep their capacity between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/routine.h"

namespace wh {

class Component;
struct Time;

class Scheduler {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;  // no record (the end of a component's list)

  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void Start(Component& owner, NameId name, Routine routine);
  void Stop(Component& owner, NameId name);
  void StopAll(Component& owner);
  // Ends the routines and delayed calls of a component that is being destroyed.
  void Detach(Component& owner);
  bool IsRunning(const Component& owner, NameId name) const;
  size_t RunningCount() const { return live_; }
  // Makes room for `routines` more running routines, each waiting on a frame or a game-time wait, so that
  // starting them later (a pooled creature's first placing) allocates nothing.
  void Reserve(size_t routines);
  // Ends every routine and delayed call (engine shutdown), before the components go.
  void Clear();

  void CallLater(Component& owner, NameId name, float seconds, std::function<void()> call);
  void CancelCall(Component& owner, NameId name);
  void CancelAllCalls(Component& owner);
  bool IsCallPending(const Component& owner, NameId name) const;

  // Frame stages.
  void ResumePhysicsStep();
  void ResumeFrame();  // frame waits, game and unscaled time waits, conditions, then delayed calls
  void ResumeEndOfFrame();

  // Called by the waits.
  void WaitFrame(uint32_t record, std::coroutine_handle<> leaf);
  void WaitPhysics(uint32_t record, std::coroutine_handle<> leaf);
  void WaitEnd(uint32_t record, std::coroutine_handle<> leaf);
  void WaitGame(uint32_t record, std::coroutine_handle<> leaf, float seconds);
  void WaitUnscaled(uint32_t record, std::coroutine_handle<> leaf, float seconds);
  void WaitCondition(uint32_t record, std::coroutine_handle<> leaf, const std::function<bool()>* condition);

 private:
  // Links of a component's list of routines, or of delayed calls.
  struct OwnerLinks {
    uint32_t prev = kNone;
    uint32_t next = kNone;
  };
  struct Record {
    Routine::Handle top;
    std::coroutine_handle<> leaf;  // the innermost routine, resumed next
    Component* owner = nullptr;
    NameId name;
    OwnerLinks links;
    uint32_t generation = 0;
    bool alive = false;
    bool resuming = false;  // its frame is on the stack: it ends when it next suspends
    bool stop_requested = false;
  };
  struct Waiter {
    uint32_t record;
    uint32_t generation;
  };
  struct TimedWaiter {
    uint32_t record;
    uint32_t generation;
    double wake;
    uint64_t frame;  // the frame it began waiting in: a wait lasts at least until the next one
  };
  struct ConditionWaiter {
    uint32_t record;
    uint32_t generation;
    const std::function<bool()>* condition;
  };
  struct DelayedCall {
    Component* owner = nullptr;
    NameId name;
    OwnerLinks links;
    double due = 0;
    uint64_t frame = 0;
    std::function<void()> call;
    uint32_t generation = 0;
    bool alive = false;
  };

  template <typename Entry>
  static void Link(std::vector<Entry>& table, uint32_t& head, uint32_t index);
  template <typename Entry>
  static void Unlink(std::vector<Entry>& table, uint32_t& head, uint32_t index);
  template <typename Entry>
  static uint32_t Take(std::vector<Entry>& table, std::vector<uint32_t>& free);

  Waiter Mark(uint32_t record, std::coroutine_handle<> leaf);
  bool Valid(uint32_t record, uint32_t generation) const {
    return records_[record].alive && records_[record].generation == generation;
  }
  void Resume(uint32_t record);
  void Free(uint32_t record);
  void Kill(uint32_t record);
  void ResumeList(std::vector<Waiter>& list);
  void ResumeTimed(std::vector<TimedWaiter>& list, double now);
  void FreeCall(uint32_t call);
  void RunDelayedCalls();

  const Time& time_;
  std::vector<Record> records_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
  std::vector<Waiter> frame_, physics_, end_, scratch_;
  std::vector<TimedWaiter> game_, unscaled_, timed_scratch_;
  std::vector<ConditionWaiter> conditions_, condition_scratch_;
  std::vector<DelayedCall> calls_;
  std::vector<uint32_t> free_calls_;
  std::vector<Waiter> call_order_;  // pending calls in the order they were made
  bool running_calls_ = false;
};

}  // namespace wh
