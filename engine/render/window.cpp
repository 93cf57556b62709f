/*
 * Opens an SDL window with an OpenGL context, shows finished frames and switches fullscreen and
 * vsync. The constructor either ends with both handles set or undoes its SDL start-up and throws,
 * so the other methods use the handles unchecked. Present swaps the buffers and then, under a
 * frame cap, sleeps until a deadline that it carries from frame to frame.
 */
#include "engine/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace wh {

Window::Window(const WindowSettings& settings) : gles_(settings.gles), max_fps_(settings.max_fps) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(
        fmt::format("cannot start SDL video: {} (run with --headless, or under xvfb-run)", SDL_GetError()));
  }
  // SDL reads these attributes when the window and context are created, so they have to be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // Multisampled edges where the display offers them; without, the same window with plain edges.
  for (int samples : {std::max(settings.samples, 0), 0}) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width, settings.height, flags);
    context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
    // With 4 samples, a failed first pass leads to a second with 0; with 0 or fewer requested, the
    // first pass is the last. The window goes before a retry because its pixel format is fixed at
    // creation. After a failure without samples it stays, so the checks below can tell a missing
    // window from a missing context.
    if (context_ || samples == 0) break;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (window_ == nullptr) {
    // Copied before the clean-up, whose SDL calls may replace the message. The clean-up is done by
    // hand because a throwing constructor never runs the destructor.
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(
        fmt::format("cannot open a {}x{} window: {}", settings.width, settings.height, error));
  }
  if (context_ == nullptr) {
    std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(
        fmt::format("cannot create an OpenGL {} context: {}", gles_ ? "ES 3.0" : "3.3 core", error));
  }
  // The context may have another sample count than requested, so it is asked.
  if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples_) != 0) samples_ = 0;
  // OpenGL ES 3.0 has no GL_MULTISAMPLE switch.
  if (samples_ > 0 && !gles_) glEnable(GL_MULTISAMPLE);
  // Swapping on the offscreen driver does not wait for anything: finish each frame so timing stays honest.
  finish_each_frame_ = std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen";
  SetVsync(settings.vsync);
  if (settings.fullscreen) SetFullscreen(true);
}

Window::~Window() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::HandleEvent(const SDL_Event& event) {
  // Holding the key sends repeated presses, which would flip the mode back and forth.
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
    SetFullscreen(!fullscreen_);
    return true;
  }
  // The drawable size is read every frame, so a resize needs nothing more than being recognised.
  return event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                           event.window.event == SDL_WINDOWEVENT_RESIZED);
}

void Window::Present() {
  if (finish_each_frame_) glFinish();
  SDL_GL_SwapWindow(window_);
  if (max_fps_ <= 0) return;
  auto budget = std::chrono::nanoseconds(1'000'000'000LL / max_fps_);
  auto now = std::chrono::steady_clock::now();
  if (next_frame_ < now - budget) next_frame_ = now;  // fell far behind: do not try to catch up
  // Counting from the previous deadline keeps the average rate: at 100 fps the budget is 10 ms,
  // and a frame 3 ms late leaves 7 ms for the next.
  next_frame_ += budget;
  std::this_thread::sleep_until(next_frame_);
}

void Window::SetFullscreen(bool fullscreen) {
  // The flag changes only when SDL accepts the switch, so the next F11 toggles from the real
  // state.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = fullscreen;
}

void Window::SetVsync(bool vsync) {
  // Adaptive vsync first where it exists; otherwise plain.
  if (!vsync || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

glm::ivec2 Window::DrawableSize() const {
  glm::ivec2 size(0);
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return size;
}

}  // namespace wh
