/*
 * Feeds hand-made SDL events to HandleWindowEvent and reads the outcome from the engine's pause
 * and quit flags. The result tells whether the event was consumed: window and quit events give
 * true, a key press gives false.
 */
#include "engine/render/window_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace wh {
namespace {

// Zeroed first, so fields the test does not set hold no garbage.
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST(WindowEvents, FocusPausesAndResumesAndClosingQuits) {
  Engine engine;
  EXPECT_TRUE(HandleWindowEvent(engine, nullptr, WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
  EXPECT_TRUE(engine.AppPaused());
  EXPECT_TRUE(HandleWindowEvent(engine, nullptr, WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
  EXPECT_FALSE(engine.AppPaused());
  EXPECT_FALSE(engine.QuitRequested());
  EXPECT_TRUE(HandleWindowEvent(engine, nullptr, WindowEvent(SDL_WINDOWEVENT_CLOSE)));
  EXPECT_TRUE(engine.QuitRequested());
}

TEST(WindowEvents, QuitEventQuitsAndInputIsLeftAlone) {
  Engine engine;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  // False leaves the key for the caller to handle as input.
  EXPECT_FALSE(HandleWindowEvent(engine, nullptr, key));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_TRUE(HandleWindowEvent(engine, nullptr, quit));
  EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
}  // namespace wh
