#include "app/headless_loop.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/core/engine.h"

namespace wh {
namespace {

volatile std::sig_atomic_t stop_signalled = 0;

void OnStopSignal(int) {
  stop_signalled = 1;
  // Input now reads as ended, so the automation console stops whether it is blocked in a read (which the
  // signal interrupts) or just about to start one. Both calls are safe in a signal handler.
  int null = open("/dev/null", O_RDONLY);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    close(null);
  }
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read of the console's input returns at once
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalled() { return stop_signalled != 0; }

uint64_t RunHeadless(Engine& engine, float dt, std::optional<int64_t> frames, bool real_time,
                     const std::function<void()>& before_frame) {
  using Clock = std::chrono::steady_clock;
  const auto frame_time = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
  auto next = Clock::now();
  uint64_t ran = 0;
  while (!StopSignalled() && !engine.QuitRequested() && (!frames || ran < static_cast<uint64_t>(*frames))) {
    if (before_frame) before_frame();
    engine.RunFrame(dt);
    ++ran;
    if (!frames && real_time) {
      next += frame_time;
      std::this_thread::sleep_until(next);
    }
  }
  return ran;
}

}  // namespace wh
