// An animator controller as loaded from data/animators/<name>.json: parameters, states with their clips
// and state behaviours, and the transitions between states. Shared, read-only, by every animator using it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_parameter.h"
#include "engine/core/fields.h"
#include "engine/core/name_id.h"

namespace wh {

// A named operation called on the animator's object when the clip's playhead reaches `time`.
struct ClipEvent {
  float time = 0;  // seconds of clip time
  std::string operation;
  Json argument;        // null when the event carries none
  NameId operation_id;  // `operation`, interned
  Json arguments;       // [argument]: the argument list of a receiver that takes one
};

// Bounds the loader puts on clips and state speeds, so that no file can make a frame cover an unbounded
// number of passes of a looping clip.
constexpr float kMinClipLength = 0.01f;    // seconds
constexpr float kMaxClipLength = 3600.0f;  // seconds
constexpr float kMaxStateSpeed = 100.0f;

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds; kMinClipLength to kMaxClipLength
  bool loop = false;
  std::vector<ClipEvent> events;  // in time order
};

enum class ConditionKind { BoolEquals, FloatGreater, FloatLess, Trigger };

struct TransitionCondition {
  size_t parameter = 0;  // index into AnimatorController::parameters
  ConditionKind kind = ConditionKind::Trigger;
  bool equals = false;  // BoolEquals
  float threshold = 0;  // FloatGreater, FloatLess (strict comparisons)
};

struct AnimatorTransition {
  size_t to = 0;                                // index into AnimatorController::states
  std::vector<TransitionCondition> conditions;  // all must hold
  // Normalized time the state must reach first (see docs/animation.md for looping states).
  std::optional<float> exit_time;
  float duration = 0;  // seconds of blend asked for; kept for the pose code, states switch at once
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1;                              // multiplies the animator's own speed; 0 to kMaxStateSpeed
  std::vector<std::string> behaviours;          // registered state behaviour type names, called in this order
  std::vector<AnimatorTransition> transitions;  // tried in file order
};

struct AnimatorController {
  std::string file;  // where it was loaded from, for messages
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;                      // never empty
  std::vector<AnimatorTransition> any_state_transitions;  // tried before the current state's own
  size_t default_state = 0;

  // Index of the parameter or state with that name, or -1.
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
};

}  // namespace wh
