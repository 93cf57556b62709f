/*
 * Passes a component's requests on to its engine: a changed enabled flag goes to the life cycle,
 * routines and delayed calls go to the scheduler. The component hands itself over as owner with
 * each request, so a name reaches only its own routines and calls.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/life_cycle.h"
#include "engine/core/object.h"

namespace wh {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the notification, so IsActiveAndEnabled already gives the new answer inside
  // EnabledChanged.
  enabled_ = enabled;
  GetEngine().Life().EnabledChanged(*this);
}

// `running_` is a stored result and goes stale until this runs again after any of its inputs
// changes.
void Component::RefreshRunning() { running_ = started_ && IsActiveAndEnabled(); }

void Component::StartRoutine(NameId name, Routine routine) {
  GetEngine().GetScheduler().Start(*this, name, std::move(routine));
}
void Component::StopRoutine(NameId name) { GetEngine().GetScheduler().Stop(*this, name); }
void Component::StopAllRoutines() { GetEngine().GetScheduler().StopAll(*this); }
bool Component::IsRoutineRunning(NameId name) const {
  return GetEngine().GetScheduler().IsRunning(*this, name);
}

void Component::CallLater(NameId name, float seconds, std::function<void()> call) {
  GetEngine().GetScheduler().CallLater(*this, name, seconds, std::move(call));
}
void Component::CancelCall(NameId name) { GetEngine().GetScheduler().CancelCall(*this, name); }
void Component::CancelAllCalls() { GetEngine().GetScheduler().CancelAllCalls(*this); }
bool Component::IsCallPending(NameId name) const {
  return GetEngine().GetScheduler().IsCallPending(*this, name);
}

}  // namespace wh
