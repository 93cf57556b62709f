// The game window: SDL2 with an OpenGL 3.3 core (or ES 3.0) context, resizable, high-DPI aware, with a
// fullscreen toggle, vsync and an optional frame-rate cap. Headless runs never create one.
#pragma once

#include <chrono>
#include <glm/glm.hpp>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace wh {

struct WindowSettings {
  std::string title = "Wildhorn";
  int width = 1280;  // window size in screen coordinates
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int max_fps = 0;  // 0: no cap beyond vsync
  bool resizable = true;
  bool hidden = false;
  bool gles = false;  // ask for OpenGL ES 3.0 instead of desktop 3.3 core
  int samples = 4;    // multisample anti-aliasing; without it on the display, the window has none
};

class Window {
 public:
  // Opens the window and makes its context current. Throws std::runtime_error saying what SDL or GL
  // refused.
  explicit Window(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Resizes and F11 (fullscreen toggle) are handled here; returns true when the event was one of those.
  // Focus, close and input events are left to the caller.
  bool HandleEvent(const SDL_Event& event);
  // Shows the frame, then waits out the rest of the frame-time budget when a cap is set.
  void Present();

  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const { return fullscreen_; }
  // Multisample anti-aliasing samples per pixel the context has; 0 without.
  int Samples() const { return samples_; }
  void SetVsync(bool vsync);
  void SetMaxFps(int max_fps) { max_fps_ = max_fps; }
  // Size in pixels of what is drawn (larger than the window size on high-DPI screens).
  glm::ivec2 DrawableSize() const;
  bool IsGles() const { return gles_; }
  SDL_Window* Handle() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool gles_ = false;
  bool finish_each_frame_ = false;
  int max_fps_ = 0;
  int samples_ = 0;
  std::chrono::steady_clock::time_point next_frame_{};
};

}  // namespace wh
