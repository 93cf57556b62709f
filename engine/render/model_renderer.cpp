/*
 * Supplies the pose and visibility data for one drawn model. While active, the component is listed
 * in ActiveList, which the draw loop walks, asking each model for its pose. OnFrame advances a
 * private clock for the state set by hand; Pose prefers a usable animator and falls back to that
 * state and clock.
 */
#include "engine/render/model_renderer.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/active_list.h"

namespace wh {

void ModelRenderer::Describe(TypeBuilder<ModelRenderer>& t) {
  t.Field("model", &ModelRenderer::model)
      .Field("color", &ModelRenderer::color)
      .Field("blob_shadow", &ModelRenderer::blob_shadow)
      .Runtime("fade", &ModelRenderer::fade)
      .Runtime("animation_state", &ModelRenderer::state_)
      .Runtime("state_time", &ModelRenderer::state_time_);
}

ModelRenderer::~ModelRenderer() { ActiveList<ModelRenderer>::Remove(this); }
void ModelRenderer::OnActivate() { ActiveList<ModelRenderer>::Add(this); }
void ModelRenderer::OnDeactivate() { ActiveList<ModelRenderer>::Remove(this); }

void ModelRenderer::OnFrame() { state_time_ += GetEngine().GetTime().delta_time; }

void ModelRenderer::SetAnimationState(const std::string& state, float speed) {
  speed_ = speed;
  // The speed is stored before this check, so repeating a state name changes the speed without
  // restarting the clock.
  if (state == state_) return;
  state_ = state;
  kind_ = PoseKindForState(state);
  state_time_ = 0.0f;
}

PoseInput ModelRenderer::Pose() {
  float clock = static_cast<float>(GetEngine().GetTime().time);
  Animator* animator = GetObject().GetComponentInParent<Animator>();
  // A disabled animator, or one without a controller, counts as no animator.
  const AnimatorController* controller =
      animator && animator->IsActiveAndEnabled() ? animator->Controller() : nullptr;
  if (controller == nullptr) return {kind_, state_time_, speed_, clock};
  const std::string& state = animator->CurrentStateName();
  // The name is searched for keywords only when it changes, since Pose is called for every draw.
  if (state != animator_state_) {
    animator_state_ = state;
    animator_kind_ = PoseKindForState(state);
  }
  // Only read "Speed" where the controller has it: reading a missing parameter is logged.
  bool has_speed =
      std::any_of(controller->parameters.begin(), controller->parameters.end(),
                  [](const auto& p) { return p.type == ParameterType::Float && p.name == "Speed"; });
  float speed = has_speed ? animator->GetFloat("Speed") : 1.0f;
  return {animator_kind_, static_cast<float>(animator->StateTime()), speed, clock};
}

}  // namespace wh
