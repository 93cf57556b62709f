/*
 * Plays a recording back group by group: a group's input events are applied once, before its first
 * frame, then its frames run at their recorded length. Without a window they run back to back.
 */
#include "app/replay_loop.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "app/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/ui/input_feed.h"
#include "engine/ui/ui_system.h"

namespace wh {
namespace {

// Only a quit or close request is taken from the window: focus and input would make another run.
bool WindowClosed(Window* window) {
  if (!window) return false;
  SDL_Event event;
  bool closed = false;
  // Drains the whole queue even after a close is found; the other events are dropped.
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closed = true;
    }
  }
  return closed;
}

}  // namespace

const DigestSelection& GameDigestSelection() {
  static const DigestSelection selection{.component_types = {"PlayerController", "NPCBehaviour", "Ally"},
                                         .tags = {"Player"}};
  return selection;
}

bool RunReplay(Engine& engine, UiSystem& ui, const Recording& recording, Window* window) {
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  for (const RecordedFrames& frames : recording.frames) {
    for (const InputEvent& event : frames.events) ApplyInputEvent(event, engine.GetInput(), ui);
    for (int64_t i = 0; i < frames.count; ++i) {
      // Checked before each frame, so a quit raised by the very last frame still returns true.
      if (StopSignalled() || engine.QuitRequested() || WindowClosed(window)) return false;
      engine.RunFrame(frames.seconds);
      if (window) {
        // The deadline advances from itself, not from the current time, so oversleeping doesn't
        // add up: at 0.02 s, frame 50 is due 1 s after the start.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frames.seconds));
        std::this_thread::sleep_until(next);
      }
    }
  }
  return true;
}

}  // namespace wh
