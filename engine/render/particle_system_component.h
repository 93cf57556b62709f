// A particle effect on a scene object (the clouds high above the player). Particles are born around the
// object's position and live in world space, so they stay put while the object moves on.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/render/active_list.h"
#include "engine/render/particle_system.h"

namespace wh {

class ParticleSystemComponent : public Component, public ActiveListItem {
 public:
  ParticleSettings settings;
  bool play_on_awake = true;

  static void Describe(TypeBuilder<ParticleSystemComponent>& t);
  ~ParticleSystemComponent() override;
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;

  // Start and stop emitting here and in every particle system below this object. Stopping lets the
  // particles already out fade on their own.
  void Play();
  void Stop();
  bool IsPlaying() const { return system_ && system_->IsPlaying(); }
  bool IsStopped() const { return !system_ || system_->IsStopped(); }
  const ParticleSystem* System() const { return system_.get(); }

 private:
  std::unique_ptr<ParticleSystem> system_;
};

}  // namespace wh
