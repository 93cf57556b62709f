// Procedural poses: what a model looks like in its animator's current state, computed from the state's
// kind, how long it has run and the animator's speed, so no animation files are needed.
#pragma once

#include <span>
#include <string_view>

#include "engine/render/model.h"

namespace wh {

enum class PoseKind { Idle, Walk, Run, Attack, Hit, Death, Jump, Sleep, Eat };

// The kind of pose an animator state name asks for, by the words it contains, case ignored:
// "death"/"die"/"dead", "attack"/"bite", "hit"/"damage"/"hurt", "jump"/"air"/"fall", "run", "walk"/"move",
// "sleep", "eat"/"drink"; anything else (such as "Idle" or "Stand") is Idle. "Attack1" is an attack.
PoseKind PoseKindForState(std::string_view state_name);

struct PoseInput {
  PoseKind kind = PoseKind::Idle;
  float state_time = 0.0f;  // seconds since the state was entered
  float speed = 1.0f;       // the animator's speed parameter: 1 is walking pace
  float clock = 0.0f;       // seconds of a free-running clock, for breathing and swaying
};

// Writes one model-space matrix per part into `out` (size model.parts.size()). Each matrix maps the
// part's unit primitive to where it is drawn. Deterministic: the same input gives the same pose.
void ComputePose(const Model& model, const PoseInput& input, std::span<glm::mat4> out);

// The pose's overall movement of the model, applied before every part: lunges, flinches, falls, hops.
glm::mat4 RootMotion(const Model& model, const PoseInput& input);

}  // namespace wh
