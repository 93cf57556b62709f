// Timed routines: C++20 coroutines owned by a component and resumed by the engine's scheduler.
// A routine is a member function returning `Routine` that `co_await`s one of the waits below, or
// another routine (which then runs as its child and dies with it).
//
//   Routine Player::cr_HungerConsume() {
//     while (true) { co_await WaitSeconds(hunger_consume_time); ... }
//   }
//   StartRoutine("cr_HungerConsume", cr_HungerConsume());
//
// Prefer member coroutines over lambdas: a coroutine lambda's captures die with the lambda object.
#pragma once

#include "engine/core/routine_frames.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace wh {

class Scheduler;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle done) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Scheduler* scheduler = nullptr;
    uint32_t record = 0;                // the top-level routine this frame runs under
    std::coroutine_handle<> parent;     // set when awaited by another routine
    std::exception_ptr failure;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }

    static void* operator new(std::size_t size) { return routine_frames::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { routine_frames::Free(frame, size); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Awaiting a routine runs it as a child of the awaiting one; a failure in the child is rethrown.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <typename P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    promise_type& child = handle_.promise();
    child.scheduler = parent.promise().scheduler;
    child.record = parent.promise().record;
    child.parent = parent;
    return handle_;
  }
  void await_resume() {
    if (handle_ && handle_.promise().failure) std::rethrow_exception(handle_.promise().failure);
  }

  // Hands the coroutine frame over (to the scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Waits. Each suspends the awaiting routine and is resumed by the scheduler at its place in the frame.
struct WaitSeconds {  // game time: stands still while the time scale is 0; at least one frame
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitUnscaledSeconds {  // real (unscaled) time; at least one frame
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct NextFrame {  // resumes in the next frame, after the each-frame calls
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct NextPhysicsStep {  // resumes in the next physics step, before the world steps
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct EndOfFrame {  // resumes at the end of this frame, after rendering
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitUntil {  // checked once a frame, after the each-frame calls
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace wh
