// A small engine-side component for the sandbox scene: a timed routine that writes a log line every
// `interval` seconds of game time, so the engine can be run and watched before any game code exists.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class DemoTicker : public Component {
 public:
  float interval = 1;
  std::string message = "tick";
  float spin_degrees_per_second = 0;  // turns the object about +y each frame

  static void Describe(TypeBuilder<DemoTicker>& t);
  void OnStart() override;
  void OnFrame() override;
  void Reset();

 private:
  Routine cr_Tick();
  int ticks_ = 0;
};

// Registers the component types that live in the core module.
void RegisterCoreTypes();

}  // namespace wh
