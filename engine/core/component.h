// The base of everything attached to a scene object: life-cycle calls in the engine's frame order,
// the `enabled` flag, and the component's own timed routines and delayed calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/name_id.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace wh {

class TypeInfo;
class Engine;
class Collider;    // defined by the physics module
struct Collision;  // defined by the physics module

class Component : public Identity {
 public:
  ~Component() override;

  // Inline: components reach their object, transform and engine many times a frame each.
  Object& GetObject() const { return *object_; }
  Transform& GetTransform() const { return object_->GetTransform(); }
  Engine& GetEngine() const { return object_->GetEngine(); }
  const TypeInfo& Type() const { return *type_; }
  const std::string& Name() const { return object_->Name(); }  // the object's name

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, its object active in the hierarchy, and created.
  bool IsActiveAndEnabled() const { return enabled_ && created_ && object_->ActiveInHierarchy(); }

  // Called by the scene loader once every object of the file exists and its references are set, before
  // any life-cycle call: reads what the component's fields name (a height file, an animator controller),
  // so that a missing or broken one fails the load. Throws LoadError (or FieldError) saying what is wrong,
  // starting `field "NAME": ` when it is about one field; the loader adds the file, object and component.
  // Copies made at run time keep what it loaded.
  virtual void OnLoad() {}

  // Life-cycle calls, in the order of a frame (see docs/engine.md). Every one is optional.
  // "Created" is the first time the object is active in the hierarchy (at load, copy or activation).
  virtual void OnCreate() {}
  virtual void OnActivate() {}  // becomes active: enabled and its object active in the hierarchy
  virtual void OnStart() {}     // once, before the first OnFrame
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnAfterFrame() {}
  virtual void OnDeactivate() {}  // disabled, or its object deactivated or destroyed
  virtual void OnDestroy() {}     // only for components that were created
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnAppPause(bool) {}
  virtual void OnAppQuit() {}

  // Routines and delayed calls by name cost the same however many the process runs, and allocate
  // nothing once a name has been seen (names are interned: see name_id.h). A NameId kept by the caller
  // saves hashing the text on each call.

  // Starts `routine` under `name` and runs it at once up to its first wait.
  void StartRoutine(std::string_view name, Routine routine) {
    StartRoutine(NameId(name), std::move(routine));
  }
  void StartRoutine(NameId name, Routine routine);
  // Stops every running routine of this component with that name (also from inside one of them).
  void StopRoutine(std::string_view name) { StopRoutine(NameId::Find(name)); }
  void StopRoutine(NameId name);
  void StopAllRoutines();
  bool IsRoutineRunning(std::string_view name) const { return IsRoutineRunning(NameId::Find(name)); }
  bool IsRoutineRunning(NameId name) const;

  // Calls `call` after `seconds` of game time under `name`, unless cancelled or the component is destroyed.
  // A capture of up to two pointers (`[this]`) is kept inside the std::function without allocating.
  void CallLater(std::string_view name, float seconds, std::function<void()> call) {
    CallLater(NameId(name), seconds, std::move(call));
  }
  void CallLater(NameId name, float seconds, std::function<void()> call);
  void CancelCall(std::string_view name) { CancelCall(NameId::Find(name)); }
  void CancelCall(NameId name);
  void CancelAllCalls();
  bool IsCallPending(std::string_view name) const { return IsCallPending(NameId::Find(name)); }
  bool IsCallPending(NameId name) const;

 protected:
  Component() = default;

 private:
  friend class LifeCycle;  // the life-cycle flags and call-list places
  friend class Scheduler;  // the lists of its routines and delayed calls
  friend class TypeInfo;   // sets `type_` when it makes the component

  void RefreshRunning();

  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool start_queued_ = false;             // waits in the engine's list of components to start
  bool was_active_ = false;               // OnActivate has been called without a matching OnDeactivate
  bool running_ = false;                  // gets OnFrame-type calls: active, enabled, created and started
  uint32_t first_routine_ = UINT32_MAX;   // the scheduler's lists of this component's routines
  uint32_t first_call_ = UINT32_MAX;      // and delayed calls (Scheduler::kNone when empty)
  int32_t call_slots_[3] = {-1, -1, -1};  // its places in the engine's physics/frame/after-frame lists
};

}  // namespace wh
