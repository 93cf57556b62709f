/*
 * Resumes coroutines and runs delayed calls at fixed stages of the frame. Start runs a routine at
 * once; when it waits, the awaiter files a record index and generation in a wait list, and the
 * matching stage resumes it later. Ending a routine or call does not search those lists: the
 * changed generation makes the old entry stale, and it is skipped when next met. The tables are
 * vectors that can grow whenever a routine or call runs, so references into them must not be used
 * across a resume.
 */
#include "engine/core/scheduler.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace wh {

// Passes control straight to the awaiting routine when a nested one finishes. Without a parent,
// the no-op coroutine makes leaf.resume() return to Resume, which then sees that the top is done.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle done) noexcept {
  std::coroutine_handle<> parent = done.promise().parent;
  return parent ? parent : std::noop_coroutine();
}

// The waits find their record through the promise, so scheduler and record must be set there
// before the routine first suspends.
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
  // Files a pointer to the condition held in this awaiter, which lives in the suspended
  // coroutine's frame. Once that frame is destroyed the pointer dangles, so ResumeFrame checks the
  // generation before calling it.
  h.promise().scheduler->WaitCondition(h.promise().record, h, &condition);
}

Scheduler::~Scheduler() { Clear(); }

// Inserts at the head, so walks over a component's list meet the newest entry first.
template <typename Entry>
void Scheduler::Link(std::vector<Entry>& table, uint32_t& head, uint32_t index) {
  table[index].links = {kNone, head};
  if (head != kNone) table[head].links.prev = index;
  head = index;
}

// An entry without a prev is taken for the head, so unlinking one that is in no list would empty
// the owner's list. Links are reset at the end, so callers walking the list read next beforehand.
template <typename Entry>
void Scheduler::Unlink(std::vector<Entry>& table, uint32_t& head, uint32_t index) {
  OwnerLinks& l = table[index].links;
  if (l.prev != kNone) {
    table[l.prev].links.next = l.next;
  } else {
    head = l.next;
  }
  if (l.next != kNone) table[l.next].links.prev = l.prev;
  l = {};
}

// Reuses the most recently freed slot before growing the table. A reused slot keeps its generation
// count, which is how old waits on it are told apart from new ones.
template <typename Entry>
uint32_t Scheduler::Take(std::vector<Entry>& table, std::vector<uint32_t>& free) {
  if (free.empty()) {
    table.emplace_back();
    // The free list never holds more than the table, so giving an entry back never allocates.
    if (free.capacity() < table.capacity()) free.reserve(table.capacity());
    return static_cast<uint32_t>(table.size() - 1);
  }
  uint32_t index = free.back();
  free.pop_back();
  return index;
}

void Scheduler::Reserve(size_t routines) {
  // Free slots count as room: with 3 live and 5 asked for, a capacity of 8 is enough even if the
  // table already holds 8 entries.
  const size_t records = live_ + routines;
  if (records_.capacity() < records) records_.reserve(records);
  if (free_.capacity() < records_.capacity()) free_.reserve(records_.capacity());
  // A restarted routine's old wait stays in its list until the list is next walked: room for two each.
  for (std::vector<Waiter>* list : {&frame_, &scratch_}) list->reserve(list->size() + 2 * routines);
  for (std::vector<TimedWaiter>* list : {&game_, &timed_scratch_}) list->reserve(list->size() + 2 * routines);
}

// Wait lists are left alone, since their entries no longer match a live record. Ending an entry
// writes to its owner's list head, so the owners must still exist.
void Scheduler::Clear() {
  for (uint32_t i = 0; i < records_.size(); ++i) {
    if (records_[i].alive) Kill(i);
  }
  for (uint32_t i = 0; i < calls_.size(); ++i) {
    if (calls_[i].alive) FreeCall(i);
  }
  call_order_.clear();
}

// Takes over the coroutine frame, which Kill later destroys; an empty routine is ignored. Several
// routines may run under the same name, because nothing here looks for an earlier one.
void Scheduler::Start(Component& owner, NameId name, Routine routine) {
  Routine::Handle top = routine.Release();
  if (!top) return;
  uint32_t index = Take(records_, free_);
  Record& r = records_[index];
  r.top = top;
  r.leaf = top;
  r.owner = &owner;
  r.name = name;
  r.alive = true;
  r.stop_requested = false;
  // Free raises it too: a new slot goes from 0 to 1 here, to 2 when freed and to 3 on reuse, so a
  // wait filed under 1 no longer matches.
  ++r.generation;
  ++live_;
  Link(records_, owner.first_routine_, index);
  top.promise().scheduler = this;
  top.promise().record = index;
  // Runs the routine inside this call up to its first suspension or its end. `r` may dangle
  // afterwards.
  Resume(index);
}

void Scheduler::Resume(uint32_t index) {
  records_[index].resuming = true;
  records_[index].leaf.resume();
  // Re-read: routines started inside may have grown the table.
  Record& r = records_[index];
  // Has to be cleared before the Kill calls below, which would otherwise just request a stop
  // again.
  r.resuming = false;
  if (!r.alive) return;
  // Tested before stop_requested, so a routine that was told to stop and then failed still has its
  // failure logged.
  if (r.top.done()) {
    if (std::exception_ptr failure = r.top.promise().failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& e) {
        Log::Error("routine {} failed: {}", r.name.Str(), e.what());
      } catch (...) {
        Log::Error("routine {} failed", r.name.Str());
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
  if (r.resuming) {  // cannot destroy a frame that is running: finish when it suspends
    r.stop_requested = true;
    return;
  }
  // Copied because Free clears the record. The frame is destroyed last, so destructors of its
  // locals that call back into the scheduler find the record already released.
  Routine::Handle top = r.top;
  Free(index);
  top.destroy();
}

void Scheduler::Free(uint32_t index) {
  Record& r = records_[index];
  // The owner is null when Detach has already unlinked a running routine; unlinking twice would
  // damage the list.
  if (r.owner) Unlink(records_, r.owner->first_routine_, index);
  r.alive = false;
  r.top = {};
  r.leaf = {};
  ++r.generation;
  r.owner = nullptr;
  --live_;
  free_.push_back(index);
}

// Ends each routine of that name. One that stops itself stays linked until it suspends, with its
// stop requested.
void Scheduler::Stop(Component& owner, NameId name) {
  for (uint32_t i = owner.first_routine_; i != kNone;) {
    uint32_t next = records_[i].links.next;  // Kill unlinks i
    if (records_[i].name == name) Kill(i);
    i = next;
  }
}

void Scheduler::StopAll(Component& owner) {
  for (uint32_t i = owner.first_routine_; i != kNone;) {
    uint32_t next = records_[i].links.next;
    Kill(i);
    i = next;
  }
}

void Scheduler::Detach(Component& owner) {
  for (uint32_t i = owner.first_routine_; i != kNone;) {
    Record& r = records_[i];
    uint32_t next = r.links.next;
    if (r.resuming) {  // the owner is going away under its own running routine: end it when it suspends
      r.stop_requested = true;
      Unlink(records_, owner.first_routine_, i);
      r.owner = nullptr;
    } else {
      Kill(i);
    }
    i = next;
  }
  CancelAllCalls(owner);
}

// A routine with a stop requested counts as not running, even while its frame is still on the
// stack.
bool Scheduler::IsRunning(const Component& owner, NameId name) const {
  for (uint32_t i = owner.first_routine_; i != kNone; i = records_[i].links.next) {
    if (records_[i].name == name && !records_[i].stop_requested) return true;
  }
  return false;
}

// Remembers the innermost coroutine, so Resume continues there directly instead of going down from
// the top routine.
Scheduler::Waiter Scheduler::Mark(uint32_t record, std::coroutine_handle<> leaf) {
  records_[record].leaf = leaf;
  return {record, records_[record].generation};
}

void Scheduler::WaitFrame(uint32_t record, std::coroutine_handle<> leaf) {
  frame_.push_back(Mark(record, leaf));
}
void Scheduler::WaitPhysics(uint32_t record, std::coroutine_handle<> leaf) {
  physics_.push_back(Mark(record, leaf));
}
void Scheduler::WaitEnd(uint32_t record, std::coroutine_handle<> leaf) { end_.push_back(Mark(record, leaf)); }

void Scheduler::WaitGame(uint32_t record, std::coroutine_handle<> leaf, float seconds) {
  Waiter w = Mark(record, leaf);
  // Stores the current frame as well, so a wait of 0 seconds still lasts until a later frame.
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

// The frame, physics and end-of-frame lists share scratch_, so none of these stages may be run
// from inside another.
void Scheduler::ResumeList(std::vector<Waiter>& list) {
  // Routines that wait again while being resumed go into `list` for next time, not into this pass.
  scratch_.swap(list);
  for (const Waiter& w : scratch_) {
    // Checked just before each resume, because a routine resumed earlier in this pass may have
    // stopped this one.
    if (Valid(w.record, w.generation)) Resume(w.record);
  }
  scratch_.clear();
}

// Works in two steps: due waits are moved out and the list is compacted, and then the routines
// resume, free to append new waits. Due routines resume in the order they began waiting, not by
// wake time: a 0.3 s wait filed before a 0.1 s one goes first if both fall due in the same frame.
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

  // Swapped after the passes above, so a condition filed by a routine they resumed is first tested
  // in this same frame. One filed during this loop is tested in the next pass.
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

void Scheduler::CallLater(Component& owner, NameId name, float seconds, std::function<void()> call) {
  uint32_t index = Take(calls_, free_calls_);
  DelayedCall& c = calls_[index];
  c.owner = &owner;
  c.name = name;
  c.due = time_.time + seconds;
  c.frame = time_.frame_count;
  c.call = std::move(call);
  c.alive = true;
  ++c.generation;
  Link(calls_, owner.first_call_, index);
  call_order_.push_back({index, c.generation});
}

// Drops the function at once, releasing what it captured. The entry in call_order_ stays until
// RunDelayedCalls finds its generation out of date.
void Scheduler::FreeCall(uint32_t index) {
  DelayedCall& c = calls_[index];
  Unlink(calls_, c.owner->first_call_, index);
  c.owner = nullptr;
  c.call = nullptr;
  c.alive = false;
  ++c.generation;
  free_calls_.push_back(index);
}

// Cancels every pending call of that name, since CallLater adds a new one without replacing the
// old.
void Scheduler::CancelCall(Component& owner, NameId name) {
  for (uint32_t i = owner.first_call_; i != kNone;) {
    uint32_t next = calls_[i].links.next;
    if (calls_[i].name == name) FreeCall(i);
    i = next;
  }
}

void Scheduler::CancelAllCalls(Component& owner) {
  while (owner.first_call_ != kNone) FreeCall(owner.first_call_);
}

bool Scheduler::IsCallPending(const Component& owner, NameId name) const {
  for (uint32_t i = owner.first_call_; i != kNone; i = calls_[i].links.next) {
    if (calls_[i].name == name) return true;
  }
  return false;
}

void Scheduler::RunDelayedCalls() {
  // The flag makes a nested run return at once; it would otherwise compact the list the outer loop
  // is indexing.
  if (call_order_.empty() || running_calls_) return;
  running_calls_ = true;
  // Index loop: a call may make further calls, which join the end of the list and wait for a later frame.
  const size_t count = call_order_.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const Waiter w = call_order_[i];
    DelayedCall& c = calls_[w.record];
    if (!c.alive || c.generation != w.generation) continue;
    if (c.frame >= time_.frame_count || c.due > time_.time) {
      call_order_[kept++] = w;
      continue;
    }
    // Moved out and its slot freed before it runs, so the call can schedule itself again under the
    // same name, and growth of calls_ cannot move the function while it executes.
    std::function<void()> call = std::move(c.call);
    FreeCall(w.record);
    call();
  }
  // Removes just the slots between the kept entries and the old end. With count 5, kept 2 and one
  // call added meanwhile, indices 2 to 4 go and 3 entries remain.
  call_order_.erase(call_order_.begin() + static_cast<std::ptrdiff_t>(kept),
                    call_order_.begin() + static_cast<std::ptrdiff_t>(count));
  running_calls_ = false;
}

}  // namespace wh
