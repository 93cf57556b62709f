// Asks the host for a timed advertisement every TargetTime seconds of game time (paused time does not
// count). One instance for the whole program; it survives scene loads and a later duplicate removes itself.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/scene_instance.h"

namespace wh {

class TimeGame : public Component {
 public:
  // The first one made; it survives scene loads, so the search finds it before a later scene's copy.
  static constexpr SceneInstance<TimeGame> instance{};

  float TargetTime;  // seconds; the bridge settings give the default
  float time = 0;    // game time of the last request
  float timee = 0;   // game time at the last physics step

  TimeGame();

  static void Describe(TypeBuilder<TimeGame>& t);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
};

}  // namespace wh
