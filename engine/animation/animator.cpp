#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefetch.h"
#include "engine/core/type_registry.h"

namespace wh {

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("unscaled_time", &Animator::unscaled_time)
      .Computed("parameters", [](Animator& a) { return a.ParametersJson(); })
      .Computed("state", [](Animator& a) { return Json(a.CurrentStateName()); })
      .Computed("state_time", [](Animator& a) { return Json(a.StateTime()); });
}
namespace {

// Built when the program starts: an event inside a frame, the first one included, allocates nothing.
const Json kNullArgument = Json::array({nullptr});
const Json kNoArguments = Json::array();

const char* TypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Bool:
      return "bool";
    case ParameterType::Float:
      return "float";
    case ParameterType::Trigger:
      return "trigger";
  }
  return "";
}

}  // namespace

// ---- parameters ----

Json Animator::ParametersJson() {
  Json out = Json::object();
  if (!Ready()) return out;
  for (size_t i = 0; i < controller_->parameters.size(); ++i) {
    const auto& p = controller_->parameters[i];
    if (p.type == ParameterType::Float) {
      out[p.name] = values_[i];
    } else {
      out[p.name] = values_[i] != 0;
    }
  }
  return out;
}

int Animator::Find(std::string_view text, ParameterType type, bool trigger_as_bool) {
  // Bound first: binding interns the controller's names, so a text never seen before is found.
  if (!Ready()) return -1;
  const NameId name = NameId::Find(text);
  for (size_t i = 0; i < parameter_names_.size(); ++i) {
    if (parameter_names_[i] != name) continue;
    ParameterType actual = controller_->parameters[i].type;
    if (actual == type || (trigger_as_bool && actual == ParameterType::Trigger)) return static_cast<int>(i);
    break;
  }
  ReportMissing(type, text);
  return -1;
}

void Animator::ReportMissing(ParameterType type, std::string_view text) {
  // Game code writes some parameters every frame: one line per name is enough to find the mistake. The
  // name is interned here, once, so that the check on later calls builds nothing.
  const Reported key{type, NameId(text)};
  if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
  reported_.push_back(key);
  Log::Info("animator on {}: controller {} has no {} parameter \"{}\"", Name(), controller_->file,
            TypeName(type), text);
}

// ---- states ----

void Animator::Play(std::string_view state) {
  if (!Ready()) return;
  int i = controller_->FindState(state);
  if (i < 0) {
    Log::Info("animator on {}: controller {} has no state \"{}\"", Name(), controller_->file, state);
    return;
  }
  current_ = static_cast<size_t>(i);
  time_ = 0;
  restart_ = true;
}

const std::string& Animator::CurrentStateName() {
  static const std::string none;
  return Ready() ? controller_->states[current_].name : none;
}

bool Animator::IsInState(std::string_view state) {
  return Ready() && controller_->states[current_].name == state;
}

double Animator::StateTime() { return Ready() ? time_ : 0.0; }

double Animator::NormalizedTime() {
  return Ready() ? time_ / controller_->states[current_].clip.length : 0.0;
}

const AnimatorController* Animator::Controller() { return Ready() ? controller_.get() : nullptr; }

// ---- events ----

void Animator::SendEvent(std::string_view operation) {
  Deliver(NameId::Find(operation), kNullArgument);
}

void Animator::SendEvent(std::string_view operation, const Json& argument) {
  Deliver(NameId::Find(operation), Json::array({argument}));
}

void Animator::Deliver(NameId operation, const Json& arguments) {
  if (operation.IsNone()) return;  // never interned: no type receives it
  Object& object = GetObject();
  // By index: a receiver may add components to this object.
  for (size_t i = 0; i < object.Components().size(); ++i) {
    Component& c = *object.Components()[i];
    const MethodInfo* method = c.Type().FindMethod(operation);
    if (!method || !method->receivable) continue;
    try {
      method->invoke(c, method->arity == 1 ? arguments : kNoArguments);
    } catch (const FieldError& e) {
      Log::Info("animation event {} on {} refused by {}: {}", operation.Str(), Name(), c.Type().Name(),
                e.what());
    }
  }
}

// ---- advancing ----

void Animator::PrefetchOwnData() const {
  PrefetchLines(&GetObject(), 128);  // its active flags lie in its first lines
  __builtin_prefetch(values_.data());
  if (current_ < behaviours_.size()) __builtin_prefetch(&behaviours_[current_]);
}

void Animator::PrefetchBehaviourList() const {
  if (current_ < behaviours_.size()) __builtin_prefetch(behaviours_[current_].data());
}

void Animator::PrefetchBehaviours() const {
  if (current_ >= behaviours_.size()) return;
  for (const auto& behaviour : behaviours_[current_]) __builtin_prefetch(behaviour.get());
}

void Animator::Advance(float seconds) {
  if (!Bind()) return;
  // Callbacks below may use this animator; they must not swap its controller under the running step.
  struct Advancing {
    bool& flag;
    explicit Advancing(bool& f) : flag(f) { flag = true; }
    ~Advancing() { flag = false; }
  } advancing(advancing_);
  if (entered_ != static_cast<int>(current_) || restart_) {
    EnterCurrentState();
    if (Interrupted(current_)) return;
  }
  const size_t state_index = current_;
  const AnimatorState& state = controller_->states[state_index];
  const double from = time_;
  time_ += std::max(0.0, static_cast<double>(seconds) * speed * state.speed);
  const double to = time_;

  FireEvents(state_index, from, to);
  if (Interrupted(state_index)) return;
  for (auto& behaviour : behaviours_[state_index]) {
    behaviour->OnStateUpdate(*this, state);
    if (Interrupted(state_index)) return;
  }

  const AnimatorTransition* transition = ChooseTransition(from, to);
  if (!transition) return;
  for (const TransitionCondition& c : transition->conditions) {
    if (c.kind == ConditionKind::Trigger) values_[c.parameter] = 0;
  }
  current_ = transition->to;
  time_ = 0;
  EnterCurrentState();
}

void Animator::EnterCurrentState() {
  if (entered_ >= 0) {
    const size_t leaving = static_cast<size_t>(entered_);
    entered_ = -1;
    for (auto& behaviour : behaviours_[leaving]) {
      behaviour->OnStateExit(*this, controller_->states[leaving]);
      if (!IsActiveAndEnabled()) return;
    }
  }
  // An exit callback may have played another state: that one is entered.
  const size_t entering = current_;
  entered_ = static_cast<int>(entering);
  restart_ = false;
  for (auto& behaviour : behaviours_[entering]) {
    behaviour->OnStateEnter(*this, controller_->states[entering]);
    if (Interrupted(entering)) return;
  }
}

bool Animator::Interrupted(size_t state) const {
  return !IsActiveAndEnabled() || current_ != state || entered_ != static_cast<int>(state) || restart_;
}

void Animator::FireEvents(size_t state, double from, double to) {
  const AnimationClip& clip = controller_->states[state].clip;
  if (clip.events.empty() || to <= from) return;
  // An event fires when the playhead passes its time, once per pass of a looping clip. A frame that
  // covers more than a whole pass fires each event once, for the last pass it covers: however far time
  // jumps, one frame sends at most one pass of events. A non-looping clip has one pass and then holds.
  const double length = clip.length;
  if (clip.loop && to - from > length) from = to - length;
  const double first_pass = clip.loop ? std::floor(from / length) : 0.0;
  const double last_pass = clip.loop ? std::floor(to / length) : 0.0;
  // [from, to) is at most one clip long, so it touches at most two passes. Counted apart from the pass
  // number: at huge times adding 1 to a double no longer changes it.
  const int passes = last_pass > first_pass && first_pass + 1 > first_pass ? 2 : 1;
  for (int i = 0; i < passes; ++i) {
    const double pass = first_pass + i;
    for (const ClipEvent& event : clip.events) {
      const double at = pass * length + event.time;
      if (at < from || at >= to) continue;
      Deliver(event.operation_id, event.arguments);
      if (Interrupted(state)) return;
    }
  }
}

const AnimatorTransition* Animator::ChooseTransition(double from, double to) const {
  auto eligible = [&](const AnimatorTransition& t) {
    return (!t.exit_time || ExitTimeReached(t, from, to)) && ConditionsHold(t);
  };
  // An any-state transition never restarts the state it leads to: with a bool condition it would
  // otherwise re-enter that state on every advance.
  for (const AnimatorTransition& t : controller_->any_state_transitions) {
    if (t.to != current_ && eligible(t)) return &t;
  }
  for (const AnimatorTransition& t : controller_->states[current_].transitions) {
    if (eligible(t)) return &t;
  }
  return nullptr;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double from, double to) const {
  const AnimationClip& clip = controller_->states[current_].clip;
  const double exit = *t.exit_time;
  const double start = from / clip.length, end = to / clip.length;
  // A non-looping clip holds its last pose: once reached, the exit time stays reached.
  if (!clip.loop) return end > exit;
  // A looping clip reaches it once per pass (exit, exit + 1, ...), only on the advance that passes it.
  if (end <= exit) return false;
  const double next = exit + std::max(0.0, std::ceil(start - exit));
  return next < end;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const TransitionCondition& c : t.conditions) {
    const float value = values_[c.parameter];
    switch (c.kind) {
      case ConditionKind::BoolEquals:
        if ((value != 0) != c.equals) return false;
        break;
      case ConditionKind::FloatGreater:
        if (!(value > c.threshold)) return false;
        break;
      case ConditionKind::FloatLess:
        if (!(value < c.threshold)) return false;
        break;
      case ConditionKind::Trigger:
        if (value == 0) return false;
        break;
    }
  }
  return true;
}

// ---- binding and life cycle ----

bool Animator::Ready() { return advancing_ ? controller_ != nullptr : Bind(); }

bool Animator::Bind() {
  if (bound_ && bound_name_ == controller) return controller_ != nullptr;
  bound_ = true;
  bound_name_ = controller;
  controller_.reset();
  behaviours_.clear();
  reported_.clear();
  parameter_names_.clear();
  if (controller.empty()) return false;
  AnimationSystem* system = GetEngine().GetSystem<AnimationSystem>();
  if (!system) {
    Log::Error("animator on {}: the engine has no AnimationSystem, so controller {} is not loaded", Name(),
               controller);
    return false;
  }
  try {
    controller_ = system->Controller(controller);
  } catch (const LoadError& e) {
    Log::Error("animator on {}: {}", Name(), e.what());
    return false;
  }
  for (const AnimatorParameter& p : controller_->parameters) parameter_names_.emplace_back(p.name);
  for (const AnimatorState& state : controller_->states) {
    auto& list = behaviours_.emplace_back();
    for (const std::string& type : state.behaviours) {
      const StateBehaviours::Factory* factory = StateBehaviours::Find(type);
      if (factory) list.push_back((*factory)());
    }
  }
  Restart();
  return true;
}

void Animator::Restart() {
  values_.clear();
  for (const AnimatorParameter& p : controller_->parameters) values_.push_back(p.default_value);
  current_ = controller_->default_state;
  entered_ = -1;
  restart_ = false;
  time_ = 0;
}

void Animator::OnLoad() {
  if (controller.empty()) return;
  AnimationSystem* system = GetEngine().GetSystem<AnimationSystem>();
  if (!system) return;  // an engine without animation: Bind says so when the animator is created
  try {
    system->Controller(controller);  // kept by the system: Bind finds it there
  } catch (const LoadError& e) {
    throw LoadError("field \"controller\": " + std::string(e.what()));
  }
}

void Animator::OnCreate() { Bind(); }

void Animator::OnActivate() {
  if (AnimationSystem* system = GetEngine().GetSystem<AnimationSystem>()) system->Add(*this);
}

void Animator::OnDeactivate() {
  if (AnimationSystem* system = GetEngine().GetSystem<AnimationSystem>()) system->Remove(*this);
  // A pooled creature comes back alive: it must not keep playing "Death".
  if (controller_) Restart();
}

}  // namespace wh
