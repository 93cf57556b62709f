#include "engine/render/model_renderer.h"

#include "engine/core/engine.h"
#include "engine/render/active_list.h"

namespace wh {

void ModelRenderer::Describe(TypeBuilder<ModelRenderer>& t) {
  t.Field("model", &ModelRenderer::model)
      .Field("color", &ModelRenderer::color)
      .Field("blob_shadow", &ModelRenderer::blob_shadow)
      .Runtime("animation_state", &ModelRenderer::state_)
      .Runtime("state_time", &ModelRenderer::state_time_);
}

ModelRenderer::~ModelRenderer() { ActiveList<ModelRenderer>::Remove(this); }
void ModelRenderer::OnActivate() { ActiveList<ModelRenderer>::Add(this); }
void ModelRenderer::OnDeactivate() { ActiveList<ModelRenderer>::Remove(this); }

void ModelRenderer::OnFrame() { state_time_ += GetEngine().GetTime().delta_time; }

void ModelRenderer::SetAnimationState(const std::string& state, float speed) {
  speed_ = speed;
  if (state == state_) return;
  state_ = state;
  kind_ = PoseKindForState(state);
  state_time_ = 0.0f;
}

PoseInput ModelRenderer::Pose() const {
  return {kind_, state_time_, speed_, static_cast<float>(GetEngine().GetTime().time)};
}

}  // namespace wh
