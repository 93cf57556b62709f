// The developer's cheat panel of the level: a level up, gold, an instant win, a reset of the progress and
// a full refill of the player's stats. It is there only in a debug build or when the game was started
// with --debug-panel (DebugToolsEnabled); otherwise it removes itself from the level as the level starts.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

#ifdef NDEBUG
inline bool DebugToolsEnabled = false;  // --debug-panel turns them on
#else
inline bool DebugToolsEnabled = true;
#endif

class TestUI : public Component {
 public:
  static void Describe(TypeBuilder<TestUI>& t);

  void OnCreate() override;

  // The experience level + 1, saved; the experience gathered stays.
  void GetLvl();
  void GetGold();
  // The mission's win panel with the current task's reward, as a real win opens it.
  void Win();
  // The default progress (saved), then back to the menu.
  void ClearData();
  // Every stat of the player at its maximum.
  void RefreshPlayer();
};

// Moves the on-screen log panel in front of or behind its siblings.
class Vlog : public Component {
 public:
  static void Describe(TypeBuilder<Vlog>& t);
  void UpObject();
  void DownObject();
};

// An empty marker component of the debug panel.
class InfoWindow : public Component {
 public:
  static void Describe(TypeBuilder<InfoWindow>&) {}
};

}  // namespace wh
