// The animator component: plays one controller (data/animators/<controller>.json) on layer 0, holds its
// parameter values, and is advanced by the AnimationSystem in the animation step of each frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/animation/state_behaviour.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace wh {

class Animator : public Component {
 public:
  std::string controller;      // controller file name without folder and extension
  float speed = 1;             // playback rate; state speeds multiply it
  bool unscaled_time = false;  // advance by real time, so that it plays while the game is paused

  static void Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("unscaled_time", &Animator::unscaled_time)
        .Computed("parameters", [](Animator& a) { return a.ParametersJson(); })
        .Computed("state", [](Animator& a) { return Json(a.CurrentStateName()); })
        .Computed("state_time", [](Animator& a) { return Json(a.StateTime()); });
  }
  // Every parameter by name: bools and triggers (set and not yet consumed) as true/false, floats as numbers.
  Json ParametersJson();

  // Parameters by name; the first use loads the controller. A name the controller lacks, or one of another
  // type, is ignored (logged once) and reads as false or 0. GetBool also reads triggers: true while set
  // and not yet consumed by a transition.
  // Code that sets parameters every frame keeps the interned name (`static const NameId kSpeed("Speed");`):
  // the id overloads compare numbers only, and neither form allocates, also for a missing name.
  void SetBool(std::string_view name, bool value) { SetBool(NameId::Find(name), value, name); }
  bool GetBool(std::string_view name) { return GetBool(NameId::Find(name), name); }
  void SetFloat(std::string_view name, float value) { SetFloat(NameId::Find(name), value, name); }
  float GetFloat(std::string_view name) { return GetFloat(NameId::Find(name), name); }
  void SetTrigger(std::string_view name) { SetTrigger(NameId::Find(name), name); }
  void ResetTrigger(std::string_view name) { ResetTrigger(NameId::Find(name), name); }
  void SetBool(NameId name, bool value) { SetBool(name, value, name.Str()); }
  bool GetBool(NameId name) { return GetBool(name, name.Str()); }
  void SetFloat(NameId name, float value) { SetFloat(name, value, name.Str()); }
  float GetFloat(NameId name) { return GetFloat(name, name.Str()); }
  void SetTrigger(NameId name) { SetTrigger(name, name.Str()); }
  void ResetTrigger(NameId name) { ResetTrigger(name, name.Str()); }

  // The same by slot, for code that writes parameters every frame: look the slot up once with ParameterId
  // (-1, logged once, when the controller lacks the name or gives it another type), then write by slot
  // without a search. A slot of -1 or out of range is ignored and reads as false or 0.
  int ParameterId(std::string_view name, ParameterType type);
  void SetBool(int id, bool value) { SetValueAt(id, value ? 1.0f : 0.0f); }
  bool GetBool(int id) const { return ValueAt(id) != 0; }
  void SetFloat(int id, float value) { SetValueAt(id, value); }
  void SetTrigger(int id) { SetValueAt(id, 1); }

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
  void SendEvent(std::string_view operation, const Json& argument = nullptr);

  // The loaded controller, or null when there is none.
  const AnimatorController* Controller();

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
  // Bind, except inside Advance.
  bool Ready();
  // `text` is the name as the caller wrote it, for the report when it is missing; `name` is its id, or
  // none when the text had not been interned yet.
  void SetBool(NameId name, bool value, std::string_view text);
  bool GetBool(NameId name, std::string_view text);
  void SetFloat(NameId name, float value, std::string_view text);
  float GetFloat(NameId name, std::string_view text);
  void SetTrigger(NameId name, std::string_view text);
  void ResetTrigger(NameId name, std::string_view text);
  void SetValueAt(int id, float value) {
    if (id >= 0 && static_cast<size_t>(id) < values_.size()) values_[id] = value;
  }
  float ValueAt(int id) const { return id >= 0 && static_cast<size_t>(id) < values_.size() ? values_[id] : 0.0f; }
  // Index of parameter `name` when it has type `type` (a trigger also answers Bool reads), else -1.
  int Parameter(NameId name, std::string_view text, ParameterType type, bool trigger_as_bool = false);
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
