// The engine's animation service: loads animator controllers once per file and advances every active,
// enabled animator in the animation step of the frame (after routines, before after-frame calls).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/core/engine.h"

namespace wh {

class Animator;

// Wiring: `AnimationSystem animation(data_dir / "animators"); engine.AddSystem(animation);` before any scene
// is loaded (animators join it when they become active). Animators find it with GetSystem<AnimationSystem>().
class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // <folder>/<name>.json, read on first use and then shared. Throws LoadError; a failed load is tried again.
  std::shared_ptr<const AnimatorController> Controller(std::string_view name);

  // Advances the animators in the order they became active; those activated meanwhile start next frame.
  void Animate(float dt) override;

 private:
  friend class Animator;
  // Both cost the same however many animators there are: an animator knows its place, a removal leaves
  // a gap, and the gaps close in the next Animate, which walks the whole list anyway.
  void Add(Animator& animator);
  void Remove(Animator& animator);
  void CloseGaps();

  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
  std::vector<Animator*> animators_;  // in activation order; null where one left
  size_t gaps_ = 0;
};

}  // namespace wh
