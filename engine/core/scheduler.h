// Runs the timed routines and delayed calls of every component, each at its place in the frame.
// Steady state allocates nothing: records and wait lists keep their capacity between frames.
#pragma once

#include "engine/core/routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wh {

class Component;
struct Time;

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void Start(Component& owner, std::string_view name, Routine routine);
  void Stop(Component& owner, std::string_view name);
  void StopAll(Component& owner);
  // Ends the routines and delayed calls of a component that is being destroyed.
  void Detach(Component& owner);
  bool IsRunning(const Component& owner, std::string_view name) const;
  size_t RunningCount() const { return live_; }
  // Ends every routine and delayed call (engine shutdown), before the components go.
  void Clear();

  void CallLater(Component& owner, std::string_view name, float seconds, std::function<void()> call);
  void CancelCall(Component& owner, std::string_view name);
  void CancelAllCalls(Component& owner);
  bool IsCallPending(const Component& owner, std::string_view name) const;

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
  struct Record {
    Routine::Handle top;
    std::coroutine_handle<> leaf;  // the innermost routine, resumed next
    Component* owner = nullptr;
    std::string name;
    uint32_t generation = 0;
    bool alive = false;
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
    Component* owner;
    uint32_t owner_slot;
    uint32_t owner_generation;
    std::string name;
    double due;
    uint64_t frame;
    std::function<void()> call;
    bool alive;
  };

  Waiter Mark(uint32_t record, std::coroutine_handle<> leaf);
  bool Valid(uint32_t record, uint32_t generation) const {
    return records_[record].alive && records_[record].generation == generation;
  }
  void Resume(uint32_t record);
  void Free(uint32_t record);
  void Kill(uint32_t record);
  void ResumeList(std::vector<Waiter>& list);
  void ResumeTimed(std::vector<TimedWaiter>& list, double now);
  void RunDelayedCalls();

  const Time& time_;
  std::vector<Record> records_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
  uint32_t current_ = UINT32_MAX;  // the record being resumed, if any
  std::vector<Waiter> frame_, physics_, end_, scratch_;
  std::vector<TimedWaiter> game_, unscaled_, timed_scratch_;
  std::vector<ConditionWaiter> conditions_, condition_scratch_;
  std::vector<DelayedCall> calls_;
  bool running_calls_ = false;
};

}  // namespace wh
