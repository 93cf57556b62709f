#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/controller_loader.h"

namespace wh {

std::shared_ptr<const AnimatorController> AnimationSystem::Controller(std::string_view name) {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  auto loaded = std::make_shared<const AnimatorController>(
      LoadAnimatorController(folder_ / (std::string(name) + ".json")));
  controllers_.emplace(std::string(name), loaded);
  return loaded;
}

void AnimationSystem::Animate(float dt) {
  animating_ = true;
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    Animator* animator = animators_[i];
    if (!animator) continue;
    animator->Advance(animator->unscaled_time ? animator->GetEngine().GetTime().unscaled_delta_time : dt);
  }
  animating_ = false;
  animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

void AnimationSystem::Add(Animator& animator) { animators_.push_back(&animator); }

void AnimationSystem::Remove(Animator& animator) {
  auto it = std::find(animators_.begin(), animators_.end(), &animator);
  if (it == animators_.end()) return;
  // During Animate the list is walked by index: leave a hole instead of shifting it.
  if (animating_) {
    *it = nullptr;
  } else {
    animators_.erase(it);
  }
}

}  // namespace wh
