// A component that runs one method at a chosen moment of its life, each frame, each physics step or
// periodically. Derived components implement RunMethod and take the fields with Inherit<RunOnState>().
#pragma once

#include <utility>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

enum class RunType {
  None = 0,
  OnCreate = 1,
  OnActivate = 2,
  OnFirstFrame = 3,
  OnFrame = 4,
  OnPhysicsStep = 5,
  Periodically = 100
};

template <>
struct EnumNames<RunType> {
  static constexpr std::pair<RunType, const char*> values[] = {
      {RunType::None, "None"},
      {RunType::OnCreate, "OnCreate"},
      {RunType::OnActivate, "OnActivate"},
      {RunType::OnFirstFrame, "OnFirstFrame"},
      {RunType::OnFrame, "OnFrame"},
      {RunType::OnPhysicsStep, "OnPhysicsStep"},
      {RunType::Periodically, "Periodically"},
  };
};

class RunOnState : public Component {
 public:
  RunType Run = RunType::None;
  float RunFrequency = 1;  // seconds of game time between runs, for Periodically

  static void Describe(TypeBuilder<RunOnState>& t);

  void OnCreate() override;
  void OnActivate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // The work to run.
  virtual void RunMethod() = 0;

 private:
  Routine cr_RunPeriodically();
};

}  // namespace wh
