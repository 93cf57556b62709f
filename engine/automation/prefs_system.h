// The preference store as a part of the frame loop: writes made during a frame are committed together at
// its end, and on pause and quit, so a crash loses at most the frame under way.
#pragma once

#include "engine/core/engine.h"
#include "engine/prefs/preferences.h"

#include <memory>

namespace wh {

class PrefsSystem : public EngineSystem {
 public:
  explicit PrefsSystem(std::unique_ptr<Preferences> store) : store_(std::move(store)) {}
  Preferences& Store() { return *store_; }

  void EndFrame() override { store_->Flush(); }
  void AppPause(bool) override { store_->Flush(); }
  void AppQuit() override { store_->FlushBeforeExit(); }

 private:
  std::unique_ptr<Preferences> store_;
};

// The store of the current engine, for game code. Throws std::logic_error when the app added none.
Preferences& CurrentPrefs();

}  // namespace wh
