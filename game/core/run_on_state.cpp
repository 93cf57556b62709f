/*
 * Routes the life-cycle hooks to RunMethod: each hook compares Run with its own moment, so None
 * answers to no hook. The periodic routine, once started by OnStart, no longer looks at Run.
 */
#include "game/core/run_on_state.h"

#include "engine/core/type_registry.h"

namespace wh {

void RunOnState::Describe(TypeBuilder<RunOnState>& t) {
  t.Field("Run", &RunOnState::Run).Field("RunFrequency", &RunOnState::RunFrequency);
}

void RunOnState::OnCreate() {
  if (Run == RunType::OnCreate) RunMethod();
}

void RunOnState::OnActivate() {
  if (Run == RunType::OnActivate) RunMethod();
}

void RunOnState::OnStart() {
  if (Run == RunType::OnFirstFrame) RunMethod();
  if (Run == RunType::Periodically) StartRoutine("cr_RunPeriodically", cr_RunPeriodically());
}

void RunOnState::OnFrame() {
  if (Run == RunType::OnFrame) RunMethod();
}

void RunOnState::OnPhysicsStep() {
  if (Run == RunType::OnPhysicsStep) RunMethod();
}

Routine RunOnState::cr_RunPeriodically() {
  while (true) {
    // The work comes before the wait, so the first run does not wait for RunFrequency, which is
    // read again for each wait.
    RunMethod();
    co_await WaitSeconds{RunFrequency};
  }
}

}  // namespace wh
