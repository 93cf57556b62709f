/*
 * Ties a ParticleSystem to a scene object: OnCreate builds it, OnFrame moves it along with the
 * object's position as emitter, and the draw loop finds it through ActiveList while active. Play
 * and Stop act on the whole subtree, not just this component.
 */
#include "engine/render/particle_system_component.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/render/active_list.h"

namespace wh {

void ParticleSystemComponent::Describe(TypeBuilder<ParticleSystemComponent>& t) {
  t.Field("settings", &ParticleSystemComponent::settings)
      .Field("play_on_awake", &ParticleSystemComponent::play_on_awake)
      .Bind("Play", &ParticleSystemComponent::Play)
      .Bind("Stop", &ParticleSystemComponent::Stop);
}

ParticleSystemComponent::~ParticleSystemComponent() { ActiveList<ParticleSystemComponent>::Remove(this); }

void ParticleSystemComponent::OnCreate() {
  // The system keeps its own copy of the settings, so editing the field afterwards does not change
  // a system already built.
  system_ = std::make_unique<ParticleSystem>(settings);
  if (play_on_awake) system_->Play();
}

void ParticleSystemComponent::OnActivate() { ActiveList<ParticleSystemComponent>::Add(this); }
void ParticleSystemComponent::OnDeactivate() { ActiveList<ParticleSystemComponent>::Remove(this); }

void ParticleSystemComponent::OnFrame() {
  if (system_) system_->Update(GetEngine().GetTime().delta_time, GetTransform().Position());
}

void ParticleSystemComponent::Play() {
  for (ParticleSystemComponent* p : GetObject().GetComponentsInChildren<ParticleSystemComponent>(true)) {
    // A component reached here may have no system yet; it gets one from its own settings.
    if (!p->system_) p->system_ = std::make_unique<ParticleSystem>(p->settings);
    p->system_->Play();
  }
}

void ParticleSystemComponent::Stop() {
  for (ParticleSystemComponent* p : GetObject().GetComponentsInChildren<ParticleSystemComponent>(true)) {
    if (p->system_) p->system_->Stop();
  }
}

}  // namespace wh
