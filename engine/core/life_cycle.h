// The one owner of an engine's object life cycle: which components get created, activated, started,
// called each step and frame, deactivated and destroyed, and when. Internal to engine/core: Object,
// Component, Engine and the scene loader call it; game code goes through their public operations
// (SetActive, SetEnabled, AddComponent, Destroy, Instantiate, InstantiatePrefab), which keep the rules.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/handle.h"

namespace wh {

class Component;
class Object;
class Scheduler;

class LifeCycle {
 public:
  // `activation_serial` is the engine's (Engine::ActivationSerial): it changes with every creation and
  // activation.
  LifeCycle(Scheduler& scheduler, uint64_t& activation_serial)
      : scheduler_(scheduler), activation_serial_(activation_serial) {}

  // Serials shared by every engine of the process, so that one engine's never matches another's.
  static uint64_t NextSerial();

  // Building a detached subtree (a scene or prefab being loaded, a copy being made): no life-cycle calls
  // until the engine places it.
  static void AttachDetached(Object& object, std::unique_ptr<Component> component);
  static void AdoptDetached(Object& parent, std::unique_ptr<Object> child);

  // A component added to a placed object: created and activated at once when the object is active.
  Component& Attach(Object& object, std::unique_ptr<Component> component);
  // `root` has just become active in the hierarchy (activated, placed, re-parented): creation and
  // activation calls for its subtree, parents first.
  void ActivateTree(Object& root);
  // `root` has just become inactive: every component of the subtree stops its routines and is deactivated.
  void DeactivateTree(Object& root);
  void EnabledChanged(Component& component);
  // Deactivation and destruction calls for the subtree; the caller frees it afterwards.
  void DestroyTree(Object& object);
  // The same for one component; the caller frees it afterwards.
  void DestroyComponent(Component& c);
  void ScheduleDestroy(Object& object);
  // Objects marked with Destroy(), also those marked while this runs. `destroy` frees one.
  template <typename F>
  void RemoveDestroyed(F&& destroy) {
    while (!pending_destroy_.empty()) {
      std::vector<Ref<Object>> batch;
      batch.swap(pending_destroy_);
      for (Ref<Object>& ref : batch) {
        if (Object* o = ref.Get()) destroy(*o);
      }
    }
  }
  void ForgetPendingDestroys() { pending_destroy_.clear(); }

  // Application pause and quit, to every created component of the subtree, inactive ones too.
  static void AppPause(Object& root, bool paused);
  static void AppQuit(Object& root);

  // The frame's calls, in creation order.
  void CallPhysicsStep();
  void RunStarts();
  void CallFrame();
  void CallAfterFrame();
  // Closes the gaps removals left in the call lists (end of frame).
  void CompactCallLists();

 private:
  struct CallList {
    std::vector<Component*> items;
    bool has_holes = false;
  };
  enum ListId { kPhysicsList = 0, kFrameList = 1, kAfterList = 2, kListCount = 3 };

  void Created(Component& c);
  void Activated(Component& c);
  void QueueStart(Component& c);
  void Deactivated(Component& c);
  void Forget(Component& c);
  static void Compact(CallList& list, int id);
  template <void (Component::*kCall)()>
  static void CallRunning(const CallList& list);

  Scheduler& scheduler_;
  uint64_t& activation_serial_;
  CallList lists_[kListCount];
  std::vector<Ref<Component>> pending_starts_;
  std::vector<Ref<Component>> starts_batch_;  // RunStarts' working copy of pending_starts_
  std::vector<Ref<Object>> pending_destroy_;
};

}  // namespace wh
