// What the player is pressing this frame: keys by name and the axes "Horizontal" and "Vertical".
// Windowed runs feed it from the device; headless runs from the automation console; the on-screen
// stick writes its own axes. All sources add up and are clamped to -1..1.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace wh {

class Input {
 public:
  // Key names are SDL's ("A", "Space", "Escape", "Left", ...), compared without case.
  void SetKey(std::string_view key, bool down);
  bool GetKey(std::string_view key) const;
  bool GetKeyDown(std::string_view key) const;  // went down since the last frame began
  bool GetKeyUp(std::string_view key) const;

  // The on-screen stick (or the automation console's `stick`), each -1..1.
  void SetStick(glm::vec2 axes) { stick_ = glm::clamp(axes, glm::vec2(-1), glm::vec2(1)); }
  glm::vec2 Stick() const { return stick_; }
  // A game controller's left stick.
  void SetController(glm::vec2 axes) { controller_ = axes; }

  // "Horizontal" or "Vertical": stick + controller + WASD/arrow keys, clamped; 0 for other names, and 0
  // from every source while the axes are locked.
  float GetAxis(std::string_view axis) const;
  // Locked while the on-screen stick is hidden (asleep, dead, paused): walking is not offered then, so no
  // key or controller may walk either. Keys still read as keys.
  void LockAxes(bool locked) { axes_locked_ = locked; }
  bool AxesLocked() const { return axes_locked_; }

  // Frame stage 1, after device events are read: the edges since the last frame become this
  // frame's key-down and key-up.
  void BeginFrame();

 private:
  static std::string Normalize(std::string_view key);
  std::set<std::string, std::less<>> held_, pressed_, released_, incoming_pressed_, incoming_released_;
  glm::vec2 stick_{0};
  glm::vec2 controller_{0};
  bool axes_locked_ = false;
};

}  // namespace wh
