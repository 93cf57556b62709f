#include "engine/core/life_cycle.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefetch.h"
#include "engine/core/scheduler.h"
#include "engine/core/type_registry.h"

namespace wh {
namespace {

// Calls `visit` for `root` and every descendant, parents first, in sibling order. Index loops:
// callbacks may add children while the walk is under way.
template <typename F>
void Walk(Object& root, F&& visit) {
  visit(root);
  for (size_t i = 0; i < root.ChildCount(); ++i) Walk(root.Child(i), visit);
}

}  // namespace

uint64_t LifeCycle::NextSerial() {
  static uint64_t last = 0;
  return ++last;
}

// ---- building detached subtrees ----

void LifeCycle::AttachDetached(Object& object, std::unique_ptr<Component> component) {
  component->object_ = &object;
  object.components_.push_back(std::move(component));
  object.components_version_ = NextSerial();
}

void LifeCycle::AdoptDetached(Object& parent, std::unique_ptr<Object> child) {
  child->parent_ = &parent;
  child->scene_ = nullptr;
  child->transform_.MarkWorldStale();
  parent.children_.push_back(std::move(child));
}

// ---- state changes ----

Component& LifeCycle::Attach(Object& object, std::unique_ptr<Component> component) {
  Component& added = *component;
  AttachDetached(object, std::move(component));
  if (object.ActiveInHierarchy()) {
    Created(added);
    if (object.ActiveInHierarchy() && added.enabled_) Activated(added);
  }
  return added;
}

void LifeCycle::Created(Component& c) {
  if (c.created_) return;
  c.created_ = true;
  activation_serial_ = NextSerial();
  unsigned callbacks = c.type_ ? c.type_->Callbacks() : (kHasPhysicsStep | kHasFrame | kHasAfterFrame);
  const unsigned masks[kListCount] = {kHasPhysicsStep, kHasFrame, kHasAfterFrame};
  for (int i = 0; i < kListCount; ++i) {
    if (callbacks & masks[i]) {
      c.call_slots_[i] = static_cast<int32_t>(lists_[i].items.size());
      lists_[i].items.push_back(&c);
    }
  }
  QueueStart(c);
  c.OnCreate();
}

void LifeCycle::QueueStart(Component& c) {
  if (c.started_ || c.start_queued_) return;
  c.start_queued_ = true;
  pending_starts_.push_back(&c);
}

void LifeCycle::Activated(Component& c) {
  if (c.was_active_) return;
  c.was_active_ = true;
  activation_serial_ = NextSerial();
  QueueStart(c);  // one created while inactive, or left waiting then, starts once it is active
  c.RefreshRunning();
  c.OnActivate();
}

void LifeCycle::Deactivated(Component& c) {
  if (!c.was_active_) return;
  c.was_active_ = false;
  c.RefreshRunning();
  c.OnDeactivate();
}

void LifeCycle::ActivateTree(Object& root) {
  // Creation and activation calls in hierarchy order. A call may deactivate objects further on, so
  // each is checked as the walk reaches it.
  Walk(root, [this](Object& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (!o.ActiveInHierarchy()) return;
      Created(c);
      if (o.ActiveInHierarchy() && c.enabled_) Activated(c);
    }
  });
}

void LifeCycle::DeactivateTree(Object& root) {
  Walk(root, [this](Object& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      c.running_ = false;
      scheduler_.StopAll(c);  // routines end with their object's activity, not with `enabled`
      Deactivated(c);
    }
  });
}

void LifeCycle::EnabledChanged(Component& c) {
  if (!c.object_->ActiveInHierarchy()) return;
  if (c.enabled_) {
    Created(c);
    Activated(c);
  } else {
    Deactivated(c);
  }
}

void LifeCycle::ScheduleDestroy(Object& object) {
  if (object.destroy_pending_) return;
  object.destroy_pending_ = true;
  pending_destroy_.push_back(&object);
}

void LifeCycle::Forget(Component& c) {
  for (int i = 0; i < kListCount; ++i) {
    if (c.call_slots_[i] >= 0) {
      lists_[i].items[static_cast<size_t>(c.call_slots_[i])] = nullptr;
      lists_[i].has_holes = true;
      c.call_slots_[i] = -1;
    }
  }
  scheduler_.Detach(c);
}

void LifeCycle::DestroyTree(Object& object) {
  // Deactivation and destruction calls for the whole subtree before anything is freed, so that
  // handles into the subtree still work inside OnDestroy.
  Walk(object, [this](Object& o) {
    o.destroy_pending_ = true;
    for (auto& c : o.components_) {
      c->running_ = false;
      Deactivated(*c);
    }
  });
  Walk(object, [this](Object& o) {
    for (auto& c : o.components_) {
      if (c->created_) c->OnDestroy();
      Forget(*c);
    }
  });
}

void LifeCycle::AppPause(Object& root, bool paused) {
  for (Component* c : root.GetComponentsInChildren<Component>(true)) {
    if (c->created_) c->OnAppPause(paused);
  }
}

void LifeCycle::AppQuit(Object& root) {
  for (Component* c : root.GetComponentsInChildren<Component>(true)) {
    if (c->created_) c->OnAppQuit();
  }
}

void LifeCycle::DestroyComponent(Component& c) {
  c.running_ = false;
  Deactivated(c);
  if (c.created_) c.OnDestroy();
  Forget(c);
}

// ---- the frame's calls ----

template <void (Component::*kCall)()>
void LifeCycle::CallRunning(const CallList& list) {
  // Components created by one of these calls wait for the next frame.
  const size_t count = list.items.size();
  for (size_t i = 0; i < count; ++i) {
    PrefetchAhead(list.items, i);
    Component* c = list.items[i];
    if (c && c->running_) (c->*kCall)();
  }
}

void LifeCycle::CallPhysicsStep() { CallRunning<&Component::OnPhysicsStep>(lists_[kPhysicsList]); }
void LifeCycle::CallFrame() { CallRunning<&Component::OnFrame>(lists_[kFrameList]); }
void LifeCycle::CallAfterFrame() { CallRunning<&Component::OnAfterFrame>(lists_[kAfterList]); }

void LifeCycle::RunStarts() {
  if (pending_starts_.empty()) return;
  // Components created by a start call wait for the next frame. An inactive one leaves the list and
  // comes back when it is activated, so that pooled objects put away unstarted cost no frame anything.
  // The two lists trade places and keep their room, so a frame with a waiting component allocates nothing.
  std::vector<Ref<Component>>& batch = starts_batch_;
  batch.swap(pending_starts_);
  for (Ref<Component>& ref : batch) {
    Component* c = ref.Get();
    if (!c) continue;
    c->start_queued_ = false;
    if (c->started_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    c->RefreshRunning();
    c->Type().LogEmptyRequired(*c);  // said once, before the component first acts on its data
    c->OnStart();
  }
  batch.clear();
}

void LifeCycle::CompactCallLists() {
  for (int id = 0; id < kListCount; ++id) Compact(lists_[id], id);
}

void LifeCycle::Compact(CallList& list, int id) {
  if (!list.has_holes) return;
  size_t kept = 0;
  for (Component* c : list.items) {
    if (!c) continue;
    c->call_slots_[id] = static_cast<int32_t>(kept);
    list.items[kept++] = c;
  }
  list.items.resize(kept);
  list.has_holes = false;
}

}  // namespace wh
