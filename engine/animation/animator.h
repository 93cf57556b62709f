// The animator component: plays one controller (data/animators/<controller>.json) on layer 0, holds its
// parameter values, and is advanced by the AnimationSystem in the animation step of each frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_parameter.h"
#include "engine/animation/state_behaviour.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/json_fwd.h"

namespace wh {

struct AnimatorController;
struct AnimatorTransition;

class Animator : public Component {
 public:
  std::string controller;      // controller file name without folder and extension
  float speed = 1;             // playback rate; state speeds multiply it
  bool unscaled_time = false;  // advance by real time, so that it plays while the game is paused

  static void Describe(TypeBuilder<Animator>& t);
  // Every parameter by name: bools and triggers (set and not yet consumed) as true/false, floats as numbers.
  Json ParametersJson();

  // Parameters by name, for code that sets them now and then; the first use loads the controller. A name
  // the controller lacks, or one of another type, is ignored (logged once) and reads as false or 0. GetBool
  // also reads triggers: true while set and not yet consumed by a transition. Each call searches the
  // controller's parameters; it allocates nothing, also for a missing name.
  void SetBool(std::string_view name, bool value) { SetBool(Find(name, ParameterType::Bool), value); }
  bool GetBool(std::string_view name) { return GetBool(Find(name, ParameterType::Bool, true)); }
  void SetFloat(std::string_view name, float value) { SetFloat(Find(name, ParameterType::Float), value); }
  float GetFloat(std::string_view name) { return GetFloat(Find(name, ParameterType::Float)); }
  void SetTrigger(std::string_view name) { SetTrigger(Find(name, ParameterType::Trigger)); }
  void ResetTrigger(std::string_view name) { ResetTrigger(Find(name, ParameterType::Trigger)); }

  // The same by slot, for code that writes parameters every frame: look the slot up once with ParameterId
  // (-1, logged once, when the controller lacks the name or gives it another type), then read and write by
  // slot without a search. A slot belongs to the controller loaded when it was looked up. A slot of -1 or
  // out of range is ignored and reads as false or 0.
  int ParameterId(std::string_view name, ParameterType type) { return Find(name, type); }
  void SetBool(int id, bool value) { SetValueAt(id, value ? 1.0f : 0.0f); }
  bool GetBool(int id) const { return ValueAt(id) != 0; }
  void SetFloat(int id, float value) { SetValueAt(id, value); }
  float GetFloat(int id) const { return ValueAt(id); }
  void SetTrigger(int id) { SetValueAt(id, 1); }
  void ResetTrigger(int id) { SetValueAt(id, 0); }

  // Switches to `state` from its start, also when it is already playing; the previous state's exit and the
  // new state's enter callbacks run at the next advance. An unknown name is logged and changes nothing.
  void Play(std::string_view state);

  // The state playing on layer 0; empty when the controller could not be loaded.
  const std::string& CurrentStateName();
  bool IsInState(std::string_view state);
  // Clip seconds played in the current state, and that divided by the clip's length (its whole part
  // counts completed passes of a looping clip).
  double StateTime();
  double NormalizedTime();

  // Calls the receivable `operation` of every component of this object (see TypeBuilder::Receive), with
  // `argument` when the operation takes one. Clip events arrive this way; state behaviours may use it.
  void SendEvent(std::string_view operation);
  void SendEvent(std::string_view operation, const Json& argument);

  // The loaded controller, or null when there is none.
  const AnimatorController* Controller();

  // Loads the controller with the scene, so that a missing or broken one fails the load.
  void OnLoad() override;
  void OnCreate() override;
  void OnActivate() override;
  // A deactivated or disabled animator starts over: default state, default parameter values.
  void OnDeactivate() override;

 private:
  friend class AnimationSystem;

  // One step of `seconds` before speeds: a pending state entry, clip events, state updates, then at most
  // one transition.
  void Advance(float seconds);
  // Loads the controller when `controller` names another than the one loaded. False when there is none.
  bool Bind();
  // Ask ahead for what an advance reads, in three stages (the system's walk over its animators).
  void PrefetchOwnData() const;
  void PrefetchBehaviourList() const;
  void PrefetchBehaviours() const;
  // Bind, except inside Advance.
  bool Ready();
  void SetValueAt(int id, float value) {
    if (id >= 0 && static_cast<size_t>(id) < values_.size()) values_[id] = value;
  }
  float ValueAt(int id) const {
    return id >= 0 && static_cast<size_t>(id) < values_.size() ? values_[id] : 0.0f;
  }
  // Slot of parameter `name` when it has type `type` (with `trigger_as_bool`, a trigger answers a Bool
  // read), else -1, logged once per name.
  int Find(std::string_view name, ParameterType type, bool trigger_as_bool = false);
  void ReportMissing(ParameterType type, std::string_view text);
  // Calls `operation` on every component of this object that receives it; `arguments` holds the one
  // argument for receivers that take one.
  void Deliver(NameId operation, const Json& arguments);
  void Restart();
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, double from, double to) const;
  const AnimatorTransition* ChooseTransition(double from, double to) const;
  void FireEvents(size_t state, double from, double to);
  void EnterCurrentState();
  // True when a callback has switched state, restarted it, or stopped this animator.
  bool Interrupted(size_t state) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::string bound_name_;  // the `controller` value last bound, also when loading it failed
  bool bound_ = false;
  bool advancing_ = false;
  std::vector<float> values_;  // per parameter; bools and triggers as 0 or 1
  std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours_;  // per state
  size_t current_ = 0;
  int entered_ = -1;                     // the state whose enter callbacks ran and whose exit has not, or -1
  bool restart_ = false;                 // Play asked for the current state again
  double time_ = 0;                      // clip seconds in the current state
  std::vector<NameId> parameter_names_;  // per parameter of the controller
  struct Reported {
    ParameterType type;
    NameId name;
    bool operator==(const Reported&) const = default;
  };
  std::vector<Reported> reported_;  // missing parameters already logged
  static constexpr size_t kNotAnimated = SIZE_MAX;
  size_t system_index_ = kNotAnimated;  // its place in the AnimationSystem's list
};

}  // namespace wh
