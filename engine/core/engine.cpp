#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/input_recorder.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/type_registry.h"

namespace wh {
namespace {

Engine* current_engine = nullptr;

// Serials shared by every engine of the process, so that one engine's never matches another's.
uint64_t NextSerial() {
  static uint64_t last = 0;
  return ++last;
}

enum ListId { kPhysicsList = 0, kFrameList = 1, kAfterList = 2 };

// Calls `visit` for `root` and every descendant, parents first, in sibling order. Index loops:
// callbacks may add children while the walk is under way.
template <typename F>
void Walk(Object& root, F&& visit) {
  visit(root);
  for (size_t i = 0; i < root.ChildCount(); ++i) Walk(root.Child(i), visit);
}

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      host_(std::make_unique<RecordingHost>()),
      scene_(std::make_unique<Scene>("")),
      survivors_(std::make_unique<Scene>("surviving")),
      previous_current_(current_engine) {
  current_engine = this;
  scene_serial_ = NextSerial();
  activation_serial_ = NextSerial();
}

Engine::~Engine() {
  // Tear down without life-cycle calls: routines first (their frames may touch their owners), then objects.
  scheduler_.Clear();
  scene_.reset();
  survivors_.reset();
  prepared_.clear();
  current_engine = previous_current_;
}

Engine& Engine::Current() {
  if (!current_engine) throw std::logic_error("no engine exists");
  return *current_engine;
}

void Engine::RemoveSystem(EngineSystem& system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

// ---- frame ----

void Engine::RunFrame(float real_seconds) {
  if (recorder_) recorder_->Frame(real_seconds);
  float unscaled = std::min(std::max(real_seconds, 0.0f), time_.max_delta_time);
  ++time_.frame_count;
  time_.unscaled_delta_time = unscaled;
  time_.unscaled_time += unscaled;
  time_.delta_time = unscaled * time_.time_scale;
  time_.time += time_.delta_time;

  // 1. input and host messages
  for (EngineSystem* s : systems_) s->BeginFrame();
  input_.BeginFrame();
  DeliverHostMessages();

  // 2. physics steps
  physics_accumulator_ += time_.delta_time;
  float step = time_.fixed_delta_time;
  while (physics_accumulator_ >= step - 1e-6f) {
    physics_accumulator_ -= step;
    time_.fixed_time += step;
    time_.in_physics_step = true;
    size_t count = physics_calls_.items.size();
    for (size_t i = 0; i < count; ++i) {
      Component* c = physics_calls_.items[i];
      if (c && c->running_) c->OnPhysicsStep();
    }
    scheduler_.ResumePhysicsStep();
    for (EngineSystem* s : systems_) s->PhysicsStep(step);
    time_.in_physics_step = false;
  }

  // 3. starts, then each-frame calls
  RunStarts();
  size_t count = frame_calls_.items.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = frame_calls_.items[i];
    if (c && c->running_) c->OnFrame();
  }

  // 4. routines and delayed calls
  scheduler_.ResumeFrame();

  // 5. animation
  for (EngineSystem* s : systems_) s->Animate(time_.delta_time);

  // 6. after-frame calls
  count = after_calls_.items.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = after_calls_.items[i];
    if (c && c->running_) c->OnAfterFrame();
  }

  // 7. render
  for (EngineSystem* s : systems_) s->Render();

  // 8. end of frame
  scheduler_.ResumeEndOfFrame();
  RemoveDestroyed();
  AdvanceSceneLoads();
  if (!pending_scene_.empty()) {
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    try {
      SwitchTo(name, BuildScene(name));
    } catch (const LoadError& e) {
      Log::Error("{}; the current scene stays", e.what());
    }
  }
  for (CallList* list : {&physics_calls_, &frame_calls_, &after_calls_}) Compact(*list);
  for (EngineSystem* s : systems_) s->EndFrame();
}

void Engine::RunStarts() {
  if (pending_starts_.empty()) return;
  // Components created by a start call wait for the next frame; so do inactive ones. The two lists trade
  // places and keep their room, so a frame with a waiting component allocates nothing.
  std::vector<Ref<Component>>& batch = starts_batch_;
  batch.swap(pending_starts_);
  for (Ref<Component>& ref : batch) {
    Component* c = ref.Get();
    if (!c || c->started_) continue;
    if (!c->IsActiveAndEnabled()) {
      pending_starts_.push_back(ref);
      continue;
    }
    c->started_ = true;
    c->RefreshRunning();
    c->Type().LogEmptyRequired(*c);  // said once, before the component first acts on its data
    c->OnStart();
  }
  batch.clear();
}

void Engine::Compact(CallList& list) {
  if (!list.has_holes) return;
  size_t kept = 0;
  int id = &list == &physics_calls_ ? kPhysicsList : &list == &frame_calls_ ? kFrameList : kAfterList;
  for (Component* c : list.items) {
    if (!c) continue;
    c->call_slots_[id] = static_cast<int32_t>(kept);
    list.items[kept++] = c;
  }
  list.items.resize(kept);
  list.has_holes = false;
}

// ---- life cycle ----

void Engine::ComponentAttached(Component& c) {
  if (c.object_->ActiveInHierarchy()) {
    Created(c);
    if (c.object_->ActiveInHierarchy() && c.enabled_) Activated(c);
  }
}

void Engine::Created(Component& c) {
  if (c.created_) return;
  c.created_ = true;
  activation_serial_ = NextSerial();
  unsigned callbacks = c.type_ ? c.type_->Callbacks() : (kHasPhysicsStep | kHasFrame | kHasAfterFrame);
  CallList* lists[3] = {&physics_calls_, &frame_calls_, &after_calls_};
  unsigned masks[3] = {kHasPhysicsStep, kHasFrame, kHasAfterFrame};
  for (int i = 0; i < 3; ++i) {
    if (callbacks & masks[i]) {
      c.call_slots_[i] = static_cast<int32_t>(lists[i]->items.size());
      lists[i]->items.push_back(&c);
    }
  }
  pending_starts_.push_back(&c);
  c.OnCreate();
}

void Engine::Activated(Component& c) {
  if (c.was_active_) return;
  c.was_active_ = true;
  activation_serial_ = NextSerial();
  c.RefreshRunning();
  c.OnActivate();
}

void Engine::Deactivated(Component& c) {
  if (!c.was_active_) return;
  c.was_active_ = false;
  c.RefreshRunning();
  c.OnDeactivate();
}

void Engine::ActivateTree(Object& root) {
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

void Engine::DeactivateTree(Object& root) {
  Walk(root, [this](Object& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      c.running_ = false;
      scheduler_.StopAll(c);  // routines end with their object's activity, not with `enabled`
      Deactivated(c);
    }
  });
}

void Engine::ComponentEnabledChanged(Component& c) {
  if (!c.object_->ActiveInHierarchy()) return;
  if (c.enabled_) {
    Created(c);
    Activated(c);
  } else {
    Deactivated(c);
  }
}

void Engine::ScheduleDestroy(Object& object) {
  if (object.destroy_pending_) return;
  object.destroy_pending_ = true;
  pending_destroy_.push_back(&object);
}

void Engine::RemoveDestroyed() {
  while (!pending_destroy_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(pending_destroy_);
    for (Ref<Object>& ref : batch) {
      if (Object* o = ref.Get()) DestroyImmediate(*o);
    }
  }
}

void Engine::Forget(Component& c) {
  CallList* lists[3] = {&physics_calls_, &frame_calls_, &after_calls_};
  for (int i = 0; i < 3; ++i) {
    if (c.call_slots_[i] >= 0) {
      lists[i]->items[static_cast<size_t>(c.call_slots_[i])] = nullptr;
      lists[i]->has_holes = true;
      c.call_slots_[i] = -1;
    }
  }
  scheduler_.Detach(c);
}

void Engine::DestroyTree(Object& object) {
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

void Engine::DestroyImmediate(Object& object) {
  DestroyTree(object);
  std::vector<std::unique_ptr<Object>>* list = nullptr;
  if (object.parent_) {
    list = &object.parent_->children_;
  } else if (object.scene_) {
    list = &object.scene_->roots_;
  }
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &object; });
  if (it != list->end()) list->erase(it);  // frees the subtree
}

void Engine::DestroyImmediate(Component& component) {
  Object& object = component.GetObject();
  component.running_ = false;
  Deactivated(component);
  if (component.created_) component.OnDestroy();
  Forget(component);
  auto& list = object.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &component; });
  if (it != list.end()) list.erase(it);
}

// ---- objects ----

Object& Engine::CreateObject(std::string name, Object* parent) {
  auto object = std::make_unique<Object>(*this, std::move(name));
  Object& created = *object;
  if (parent) {
    created.parent_ = parent;
    parent->children_.push_back(std::move(object));
    created.UpdateActiveInHierarchy(parent->ActiveInHierarchy());
  } else {
    created.scene_ = scene_.get();
    scene_->roots_.push_back(std::move(object));
    created.UpdateActiveInHierarchy(true);
  }
  return created;
}

namespace {

std::unique_ptr<Object> CopyStructure(Engine& engine, const Object& original, CopyMap& map,
                                      std::vector<std::pair<Component*, const Component*>>& pairs) {
  auto copy = std::make_unique<Object>(engine, original.Name());
  copy->SetTag(original.Tag());
  copy->SetLayer(original.Layer());
  copy->SetActive(original.ActiveSelf());
  Transform& t = copy->GetTransform();
  t.SetLocalPosition(original.GetTransform().LocalPosition());
  t.SetLocalRotation(original.GetTransform().LocalRotation());
  t.SetLocalScale(original.GetTransform().LocalScale());
  map.Add(&original, copy.get());
  for (auto& c : original.Components()) {
    std::unique_ptr<Component> made = c->Type().Create();
    map.Add(c.get(), made.get());
    pairs.emplace_back(made.get(), c.get());
    copy->AttachDetached(std::move(made));
  }
  for (auto& child : original.Children()) {
    std::unique_ptr<Object> child_copy = CopyStructure(engine, *child, map, pairs);
    copy->AdoptDetached(std::move(child_copy));
  }
  return copy;
}

}  // namespace

Object& Engine::Instantiate(const Object& original, Object* parent) {
  CopyMap map;
  std::vector<std::pair<Component*, const Component*>> pairs;
  std::unique_ptr<Object> copy = CopyStructure(*this, original, map, pairs);
  for (auto& [made, source] : pairs) {
    made->enabled_ = source->enabled_;
    for (const auto& field : source->Type().Fields()) {
      if (!field.runtime) field.copy(*made, *source, map);
    }
  }
  Object& placed = *copy;
  if (parent) {
    copy->parent_ = parent;
    parent->children_.push_back(std::move(copy));
    placed.UpdateActiveInHierarchy(parent->ActiveInHierarchy());
  } else {
    placed.scene_ = scene_.get();
    scene_->roots_.push_back(std::move(copy));
    placed.UpdateActiveInHierarchy(true);
  }
  if (placed.ActiveInHierarchy()) ActivateTree(placed);
  return placed;
}

std::vector<Object*> Engine::AllRoots() const {
  std::vector<Object*> out;
  for (auto& r : scene_->roots_) out.push_back(r.get());
  for (auto& r : survivors_->roots_) out.push_back(r.get());
  return out;
}

namespace {

Object* FindNamed(Object& o, std::string_view name, bool include_inactive) {
  if (!include_inactive && !o.ActiveInHierarchy()) return nullptr;
  if (o.Name() == name) return &o;
  for (auto& child : o.Children()) {
    if (Object* found = FindNamed(*child, name, include_inactive)) return found;
  }
  return nullptr;
}

}  // namespace

Object* Engine::FindByName(std::string_view name, bool include_inactive) const {
  for (Object* root : AllRoots()) {
    if (Object* found = FindNamed(*root, name, include_inactive)) return found;
  }
  return nullptr;
}

Object* Engine::FindPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view root_name = path.substr(0, slash);
  for (Object* root : AllRoots()) {
    if (root->Name() != root_name) continue;
    if (slash == std::string_view::npos) return root;
    if (Object* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// ---- scenes ----

std::string Engine::ScenePath(std::string_view name) const {
  return config_.data_dir + "/scenes/" + std::string(name) + ".json";
}

std::string Engine::PrefabPath(std::string_view name) const {
  return config_.data_dir + "/prefabs/" + std::string(name) + ".json";
}

bool Engine::IsSceneName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

std::vector<std::unique_ptr<Object>> Engine::BuildScene(const std::string& name) {
  if (!IsSceneName(name)) {
    throw LoadError("scene \"" + name + "\": not a scene name (a file name inside " + config_.data_dir +
                    "/scenes, without folders)");
  }
  try {
    return SceneLoader(*this).LoadFile(ScenePath(name));
  } catch (const Json::exception& e) {
    // Every path in the loader names its own place; this is the last guard, so that no data can end the game.
    throw LoadError(ScenePath(name) + ": " + JsonReason(e));
  }
}

void Engine::LoadSceneNow(const std::string& name) { SwitchTo(name, BuildScene(name)); }

void Engine::LoadScene(const std::string& name) { pending_scene_ = name; }

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  scene_loads_.push_back(load);
  return load;
}

void Engine::AdvanceSceneLoads() {
  // One stage per frame: build the objects (progress 0.9), then wait for the gate, then switch.
  for (size_t i = 0; i < scene_loads_.size(); ++i) {
    std::shared_ptr<SceneLoad> load = scene_loads_[i];
    if (load->stage_ == 0) {
      try {
        prepared_ = BuildScene(load->name_);
        load->progress_ = 0.9f;
        load->stage_ = 1;
      } catch (const LoadError& e) {
        Log::Error("{}; the current scene stays", e.what());
        load->failed_ = true;
        load->done_ = true;
        load->stage_ = 2;
      }
    } else if (load->stage_ == 1 && load->allow_activation) {
      load->stage_ = 2;
      load->progress_ = 1.0f;
      load->done_ = true;
      scene_loads_.clear();  // the switch ends every other load in progress
      SwitchTo(load->name_, std::move(prepared_));
      return;
    }
  }
  std::erase_if(scene_loads_, [](auto& l) { return l->done_; });
}

void Engine::SwitchTo(const std::string& name, std::vector<std::unique_ptr<Object>> roots) {
  // The old scene ends whole: its objects' routines and delayed calls go with their components.
  while (!scene_->roots_.empty()) DestroyImmediate(*scene_->roots_.back());
  pending_destroy_.clear();
  scene_ = std::make_unique<Scene>(name);
  for (auto& root : roots) {
    root->scene_ = scene_.get();
    scene_->roots_.push_back(std::move(root));
  }
  for (auto& root : scene_->roots_) root->UpdateActiveInHierarchy(true);
  scene_serial_ = NextSerial();
  // Creation calls in file order, once every object of the file exists. The roots are taken first: a
  // creation call may move its root out of the scene (SurviveSceneSwitch), which must not skip the next.
  std::vector<Ref<Object>> in_file_order;
  for (auto& root : scene_->roots_) in_file_order.emplace_back(root.get());
  for (const Ref<Object>& root : in_file_order) {
    if (root && root->ActiveInHierarchy()) ActivateTree(*root);
  }
  Log::Info("scene {} loaded", name);
}

// ---- host, pause, quit ----

void Engine::PostHostMessage(std::string object, std::string method, std::string arg) {
  if (recorder_) {
    recorder_->Note({.kind = InputEvent::Kind::Host, .text = object, .method = method, .arg = arg});
  }
  host_messages_.push_back({std::move(object), std::move(method), std::move(arg)});
}

void Engine::DeliverHostMessages() {
  while (!host_messages_.empty()) {
    HostMessage m = std::move(host_messages_.front());
    host_messages_.pop_front();
    Object* target = FindByName(m.object);
    if (!target) {
      Log::Info("host message {}.{} dropped: no active object named {}", m.object, m.method, m.object);
      continue;
    }
    bool delivered = false;
    for (size_t i = 0; i < target->components_.size(); ++i) {
      Component& c = *target->components_[i];
      const MethodInfo* method = c.Type().FindMethod(m.method);
      if (!method || !method->receivable) continue;
      delivered = true;
      try {
        Json args = Json::array();
        if (method->arity == 1) args.push_back(m.arg);
        method->invoke(c, args);
      } catch (const std::exception& e) {
        Log::Info("host message {}.{} refused: {}", m.object, m.method, e.what());
      }
    }
    if (!delivered) Log::Info("host message {}.{} dropped: nothing there receives it", m.object, m.method);
  }
}

void Engine::Shutdown() {
  while (!scene_->roots_.empty()) DestroyImmediate(*scene_->roots_.back());
  while (!survivors_->roots_.empty()) DestroyImmediate(*survivors_->roots_.back());
  prepared_.clear();
  pending_destroy_.clear();
  scene_loads_.clear();
}

void Engine::SetAppPaused(bool paused) {
  if (recorder_) recorder_->Note({.kind = InputEvent::Kind::Pause, .down = paused});
  app_paused_ = paused;
  for (Object* root : AllRoots()) {
    for (Component* c : root->GetComponentsInChildren<Component>(true)) {
      if (c->created_) c->OnAppPause(paused);
    }
  }
  for (EngineSystem* s : systems_) s->AppPause(paused);
}

bool Engine::OpenURL(const std::string& url) {
  Log::Info("open address {}", url);
  return url_opener_ && url_opener_(url);
}

void Engine::Quit() {
  if (quit_requested_) return;
  quit_requested_ = true;
  for (Object* root : AllRoots()) {
    for (Component* c : root->GetComponentsInChildren<Component>(true)) {
      if (c->created_) c->OnAppQuit();
    }
  }
  for (EngineSystem* s : systems_) s->AppQuit();
}

}  // namespace wh
