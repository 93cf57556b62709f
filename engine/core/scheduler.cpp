#include "engine/core/scheduler.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

#include <algorithm>

namespace wh {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle done) noexcept {
  std::coroutine_handle<> parent = done.promise().parent;
  return parent ? parent : std::noop_coroutine();
}

void WaitSeconds::await_suspend(Routine::Handle h) {
  h.promise().scheduler->WaitGame(h.promise().record, h, seconds);
}
void WaitUnscaledSeconds::await_suspend(Routine::Handle h) {
  h.promise().scheduler->WaitUnscaled(h.promise().record, h, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) { h.promise().scheduler->WaitFrame(h.promise().record, h); }
void NextPhysicsStep::await_suspend(Routine::Handle h) {
  h.promise().scheduler->WaitPhysics(h.promise().record, h);
}
void EndOfFrame::await_suspend(Routine::Handle h) { h.promise().scheduler->WaitEnd(h.promise().record, h); }
void WaitUntil::await_suspend(Routine::Handle h) {
  h.promise().scheduler->WaitCondition(h.promise().record, h, &condition);
}

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  for (uint32_t i = 0; i < records_.size(); ++i) {
    if (records_[i].alive) Kill(i);
  }
  calls_.clear();
}

void Scheduler::Start(Component& owner, std::string_view name, Routine routine) {
  Routine::Handle top = routine.Release();
  if (!top) return;
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[index];
  r.top = top;
  r.leaf = top;
  r.owner = &owner;
  r.name.assign(name);
  r.alive = true;
  r.stop_requested = false;
  ++r.generation;
  ++live_;
  ++owner.routine_count_;
  top.promise().scheduler = this;
  top.promise().record = index;
  Resume(index);
}

void Scheduler::Resume(uint32_t index) {
  uint32_t previous = current_;
  current_ = index;
  std::coroutine_handle<> leaf = records_[index].leaf;
  leaf.resume();
  current_ = previous;
  // Re-read: routines started inside may have grown the table.
  Record& r = records_[index];
  if (!r.alive) return;
  if (r.top.done()) {
    if (std::exception_ptr failure = r.top.promise().failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& e) {
        Log::Error("routine {} failed: {}", r.name, e.what());
      } catch (...) {
        Log::Error("routine {} failed", r.name);
      }
    }
    Kill(index);
  } else if (r.stop_requested) {
    Kill(index);
  }
}

void Scheduler::Kill(uint32_t index) {
  Record& r = records_[index];
  if (!r.alive) return;
  if (current_ == index) {  // cannot destroy a frame that is running: finish when it suspends
    r.stop_requested = true;
    return;
  }
  Routine::Handle top = r.top;
  Free(index);
  top.destroy();
}

void Scheduler::Free(uint32_t index) {
  Record& r = records_[index];
  r.alive = false;
  r.top = {};
  r.leaf = {};
  ++r.generation;
  if (r.owner) --r.owner->routine_count_;
  r.owner = nullptr;
  --live_;
  free_.push_back(index);
}

void Scheduler::Stop(Component& owner, std::string_view name) {
  if (owner.routine_count_ == 0) return;
  for (uint32_t i = 0; i < records_.size(); ++i) {
    if (records_[i].alive && records_[i].owner == &owner && records_[i].name == name) Kill(i);
  }
}

void Scheduler::StopAll(Component& owner) {
  if (owner.routine_count_ == 0) return;
  for (uint32_t i = 0; i < records_.size(); ++i) {
    if (records_[i].alive && records_[i].owner == &owner) Kill(i);
  }
}

void Scheduler::Detach(Component& owner) {
  for (uint32_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    if (!r.alive || r.owner != &owner) continue;
    if (current_ == i) {  // the owner is going away under its own running routine: end it when it suspends
      r.stop_requested = true;
      r.owner = nullptr;
    } else {
      Kill(i);
    }
  }
  owner.routine_count_ = 0;
  CancelAllCalls(owner);
}

bool Scheduler::IsRunning(const Component& owner, std::string_view name) const {
  if (owner.routine_count_ == 0) return false;
  for (const Record& r : records_) {
    if (r.alive && !r.stop_requested && r.owner == &owner && r.name == name) return true;
  }
  return false;
}

Scheduler::Waiter Scheduler::Mark(uint32_t record, std::coroutine_handle<> leaf) {
  records_[record].leaf = leaf;
  return {record, records_[record].generation};
}

void Scheduler::WaitFrame(uint32_t record, std::coroutine_handle<> leaf) { frame_.push_back(Mark(record, leaf)); }
void Scheduler::WaitPhysics(uint32_t record, std::coroutine_handle<> leaf) {
  physics_.push_back(Mark(record, leaf));
}
void Scheduler::WaitEnd(uint32_t record, std::coroutine_handle<> leaf) { end_.push_back(Mark(record, leaf)); }

void Scheduler::WaitGame(uint32_t record, std::coroutine_handle<> leaf, float seconds) {
  Waiter w = Mark(record, leaf);
  game_.push_back({w.record, w.generation, time_.time + seconds, time_.frame_count});
}

void Scheduler::WaitUnscaled(uint32_t record, std::coroutine_handle<> leaf, float seconds) {
  Waiter w = Mark(record, leaf);
  unscaled_.push_back({w.record, w.generation, time_.unscaled_time + seconds, time_.frame_count});
}

void Scheduler::WaitCondition(uint32_t record, std::coroutine_handle<> leaf,
                              const std::function<bool()>* condition) {
  Waiter w = Mark(record, leaf);
  conditions_.push_back({w.record, w.generation, condition});
}

void Scheduler::ResumeList(std::vector<Waiter>& list) {
  // Routines that wait again while being resumed go into `list` for next time, not into this pass.
  scratch_.swap(list);
  for (const Waiter& w : scratch_) {
    if (Valid(w.record, w.generation)) Resume(w.record);
  }
  scratch_.clear();
}

void Scheduler::ResumeTimed(std::vector<TimedWaiter>& list, double now) {
  timed_scratch_.clear();
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const TimedWaiter& w = list[i];
    if (!Valid(w.record, w.generation)) continue;
    if (w.frame < time_.frame_count && w.wake <= now) {
      timed_scratch_.push_back(w);
    } else {
      list[kept++] = w;
    }
  }
  list.resize(kept);
  for (const TimedWaiter& w : timed_scratch_) {
    if (Valid(w.record, w.generation)) Resume(w.record);
  }
  timed_scratch_.clear();
}

void Scheduler::ResumePhysicsStep() { ResumeList(physics_); }

void Scheduler::ResumeFrame() {
  ResumeList(frame_);
  ResumeTimed(game_, time_.time);
  ResumeTimed(unscaled_, time_.unscaled_time);

  condition_scratch_.swap(conditions_);
  for (const ConditionWaiter& w : condition_scratch_) {
    if (!Valid(w.record, w.generation)) continue;
    if ((*w.condition)()) {
      Resume(w.record);
    } else {
      conditions_.push_back(w);
    }
  }
  condition_scratch_.clear();

  RunDelayedCalls();
}

void Scheduler::ResumeEndOfFrame() { ResumeList(end_); }

void Scheduler::CallLater(Component& owner, std::string_view name, float seconds, std::function<void()> call) {
  calls_.push_back({&owner, owner.Slot(), owner.Generation(), std::string(name), time_.time + seconds,
                    time_.frame_count, std::move(call), true});
}

void Scheduler::CancelCall(Component& owner, std::string_view name) {
  for (DelayedCall& c : calls_) {
    if (c.alive && c.owner == &owner && c.name == name) c.alive = false;
  }
}

void Scheduler::CancelAllCalls(Component& owner) {
  for (DelayedCall& c : calls_) {
    if (c.owner == &owner) c.alive = false;
  }
}

bool Scheduler::IsCallPending(const Component& owner, std::string_view name) const {
  for (const DelayedCall& c : calls_) {
    if (c.alive && c.owner == &owner && c.name == name) return true;
  }
  return false;
}

void Scheduler::RunDelayedCalls() {
  if (calls_.empty() || running_calls_) return;
  running_calls_ = true;
  // Index loop: a call may schedule further calls, which wait for a later frame.
  size_t count = calls_.size();
  for (size_t i = 0; i < count; ++i) {
    DelayedCall& c = calls_[i];
    if (!c.alive || c.frame >= time_.frame_count || c.due > time_.time) continue;
    c.alive = false;
    if (!SlotTable::Target(c.owner_slot, c.owner_generation)) continue;
    std::function<void()> call = std::move(c.call);
    call();
  }
  std::erase_if(calls_, [](const DelayedCall& c) { return !c.alive; });
  running_calls_ = false;
}

}  // namespace wh
