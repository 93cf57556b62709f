// Draws a data-described model (data/models/<model>.json) at its object, posed by the animation state
// that the animator reports each frame.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/render/active_list.h"
#include "engine/render/pose.h"

namespace wh {

class ModelRenderer : public Component, public ActiveListItem {
 public:
  std::string model;      // a model name: the file name in data/models without ".json"
  glm::vec4 color{1.0f};  // multiplies every part's colour; white leaves the model as described
  bool blob_shadow = true;
  // Set by code, not scene data: 1 draws the model solid, less lets that share of its pixels through (a
  // screen-door dither, so it needs no sorting), 0 hides it. The camera fades what stands in its view.
  float fade = 1.0f;

  static void Describe(TypeBuilder<ModelRenderer>& t);
  ~ModelRenderer() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;

  // For objects without an animator (still copies, tests): the state to show and its speed. A new state
  // name restarts the state's clock; the same name keeps it running (the clock counts game time, so a
  // pause freezes the pose).
  void SetAnimationState(const std::string& state, float speed = 1.0f);
  const std::string& AnimationState() const { return state_; }
  // The pose to draw: from the animator on this object or above it when there is one (its current state,
  // the time in that state and its "Speed" parameter), else from SetAnimationState.
  PoseInput Pose();

 private:
  PoseKind KindOf(const std::string& state);
  std::string state_ = "Idle";
  PoseKind kind_ = PoseKind::Idle;
  float state_time_ = 0.0f;
  float speed_ = 1.0f;
  std::string animator_state_;  // the animator state whose kind is cached in animator_kind_
  PoseKind animator_kind_ = PoseKind::Idle;
};

}  // namespace wh
