#include "engine/animation/animation_system.h"

#include "engine/animation/animator.h"
#include "engine/animation/controller_loader.h"
#include "engine/core/prefetch.h"

namespace wh {

std::shared_ptr<const AnimatorController> AnimationSystem::Controller(std::string_view name) {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  auto loaded = std::make_shared<const AnimatorController>(
      LoadAnimatorController(folder_ / (std::string(name) + ".json")));
  controllers_.emplace(std::string(name), loaded);
  return loaded;
}

void AnimationSystem::Animate(float dt) {
  CloseGaps();
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    // A chain of reads, each stage two turns after the one it reads from: the animator; its object, its
    // parameters and its state's list of behaviours; that list's items; the behaviours themselves.
    PrefetchAhead<8>(animators_, i);
    if (i + 6 < count && animators_[i + 6]) animators_[i + 6]->PrefetchOwnData();
    if (i + 4 < count && animators_[i + 4]) animators_[i + 4]->PrefetchBehaviourList();
    if (i + 2 < count && animators_[i + 2]) animators_[i + 2]->PrefetchBehaviours();
    Animator* animator = animators_[i];
    if (!animator) continue;
    animator->Advance(animator->unscaled_time ? animator->GetEngine().GetTime().unscaled_delta_time : dt);
  }
  CloseGaps();
}

void AnimationSystem::CloseGaps() {
  if (gaps_ == 0) return;
  size_t kept = 0;
  for (Animator* animator : animators_) {
    if (!animator) continue;
    animator->system_index_ = kept;
    animators_[kept++] = animator;
  }
  animators_.resize(kept);
  gaps_ = 0;
}

void AnimationSystem::Add(Animator& animator) {
  if (animator.system_index_ != Animator::kNotAnimated) return;
  animator.system_index_ = animators_.size();
  animators_.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
  if (animator.system_index_ == Animator::kNotAnimated) return;
  // A gap, not a shift: Animate may be walking the list by index right now.
  animators_[animator.system_index_] = nullptr;
  animator.system_index_ = Animator::kNotAnimated;
  ++gaps_;
}

}  // namespace wh
