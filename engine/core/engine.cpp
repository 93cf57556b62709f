/*
 * Drives the game one frame at a time and owns the objects it acts on. RunFrame advances the
 * clock, then passes control in a fixed order to systems, life cycle and scheduler; removals and
 * scene switches wait for the end of the frame, when its other calls are done. Objects enter
 * through CreateObject, Place or SwitchTo, which link them into a scene and set their activity
 * before any creation call runs. Scene files are built completely before the old scene is touched,
 * so a failed load changes nothing.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/input_recorder.h"
#include "engine/core/json_text.h"
#include "engine/core/life_cycle.h"
#include "engine/core/log.h"
#include "engine/core/prefab_cache.h"
#include "engine/core/scene_loader.h"
#include "engine/core/type_registry.h"

namespace wh {
namespace {

Engine* current_engine = nullptr;

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      host_(std::make_unique<RecordingHost>()),
      scene_(std::make_unique<Scene>("")),
      survivors_(std::make_unique<Scene>("surviving")),
      life_(std::make_unique<LifeCycle>(scheduler_, activation_serial_)),
      prefabs_(std::make_unique<PrefabCache>()),
      previous_current_(current_engine) {
  current_engine = this;
  // Serials come from one process-wide source, so a value remembered from another engine cannot
  // match by chance.
  scene_serial_ = LifeCycle::NextSerial();
  activation_serial_ = LifeCycle::NextSerial();
}

Engine::~Engine() {
  // Tear down without life-cycle calls: routines first (their frames may touch their owners), then objects.
  scheduler_.Clear();
  scene_.reset();
  survivors_.reset();
  prepared_.clear();
  // Gives back the engine that was current at construction, which relies on engines being
  // destroyed in reverse order of construction.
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
  // Notes the raw length, before the clamp below, so feeding the same value in again goes through
  // the same clamp.
  if (recorder_) recorder_->Frame(real_seconds);
  // A negative length counts as 0 and a long stall is cut: with a maximum of 0.1, a 2 s pause
  // advances the clock by 0.1 s.
  float unscaled = std::min(std::max(real_seconds, 0.0f), time_.max_delta_time);
  ++time_.frame_count;
  time_.unscaled_delta_time = unscaled;
  time_.unscaled_time += unscaled;
  // A time scale of 0 stops game time and adds nothing for physics, yet the each-frame calls below
  // still run.
  time_.delta_time = unscaled * time_.time_scale;
  time_.time += time_.delta_time;

  // 1. input and host messages
  for (EngineSystem* s : systems_) s->BeginFrame();
  input_.BeginFrame();
  DeliverHostMessages();

  // 2. physics steps
  physics_accumulator_ += time_.delta_time;
  float step = time_.fixed_delta_time;
  // Runs as many fixed steps as the gathered time covers and carries the rest over: 0.05 s with a
  // 0.02 s step gives two steps and leaves 0.01. The small tolerance keeps rounding from pushing a
  // due step into the next frame, and may leave the remainder just below zero.
  while (physics_accumulator_ >= step - 1e-6f) {
    physics_accumulator_ -= step;
    time_.fixed_time += step;
    time_.in_physics_step = true;
    life_->CallPhysicsStep();
    scheduler_.ResumePhysicsStep();
    for (EngineSystem* s : systems_) s->PhysicsStep(step);
    time_.in_physics_step = false;
  }

  // 3. starts, then each-frame calls
  life_->RunStarts();
  life_->CallFrame();

  // 4. routines and delayed calls
  scheduler_.ResumeFrame();

  // 5. animation
  for (EngineSystem* s : systems_) s->Animate(time_.delta_time);

  // 6. after-frame calls
  life_->CallAfterFrame();

  // 7. render
  for (EngineSystem* s : systems_) s->Render();

  // 8. end of frame
  scheduler_.ResumeEndOfFrame();
  life_->RemoveDestroyed([this](Object& o) { DestroyImmediate(o); });
  AdvanceSceneLoads();
  if (!pending_scene_.empty()) {
    // Taken out before the switch, so a LoadScene call made by the new scene's creation calls is
    // kept for the end of the next frame.
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    try {
      // BuildScene finishes before SwitchTo is entered; if it throws, the old scene has not been
      // touched.
      SwitchTo(name, BuildScene(name));
    } catch (const LoadError& e) {
      Log::Error("{}; the current scene stays", e.what());
    }
  }
  life_->CompactCallLists();
  for (EngineSystem* s : systems_) s->EndFrame();
}

// ---- objects ----

void Engine::DestroyImmediate(Object& object) {
  // The destruction calls run while the object is still linked. The owning list is looked up
  // afterwards, from the parent and scene the object has by then.
  life_->DestroyTree(object);
  std::vector<std::unique_ptr<Object>>* list = nullptr;
  if (object.parent_) {
    list = &object.parent_->children_;
  } else if (object.scene_) {
    list = &object.scene_->roots_;
  }
  // A detached object is in no list here; whoever holds it still owns it.
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &object; });
  if (it != list->end()) list->erase(it);  // frees the subtree
}

void Engine::DestroyImmediate(Component& component) {
  Object& object = component.GetObject();
  life_->DestroyComponent(component);
  auto& list = object.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &component; });
  if (it != list.end()) list.erase(it);
  // The new version tells holders of a remembered component lookup that the list has changed.
  object.components_version_ = LifeCycle::NextSerial();
}

Object& Engine::CreateObject(std::string name, Object* parent) {
  auto object = std::make_unique<Object>(*this, std::move(name));
  // Taken before the pointer is moved into its list; the object itself stays at the same address.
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

// First pass of a copy: makes the objects and components and notes which copy belongs to which
// original. Field values wait until the whole subtree exists, because a field may point to an
// object that comes later in the tree.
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
    LifeCycle::AttachDetached(*copy, std::move(made));
  }
  for (auto& child : original.Children()) {
    std::unique_ptr<Object> child_copy = CopyStructure(engine, *child, map, pairs);
    LifeCycle::AdoptDetached(*copy, std::move(child_copy));
  }
  return copy;
}

}  // namespace

// Second pass of a copy: with the map complete, each field copy can turn a reference inside the
// subtree into one to its counterpart. Creation calls come last, in Place, so they see finished
// fields.
Object& Engine::Instantiate(const Object& original, Object* parent) {
  CopyMap map;
  std::vector<std::pair<Component*, const Component*>> pairs;
  std::unique_ptr<Object> copy = CopyStructure(*this, original, map, pairs);
  for (auto& [made, source] : pairs) {
    made->SetEnabled(source->Enabled());  // detached: no calls yet
    for (const auto& field : source->Type().Fields()) {
      // Runtime fields keep the new component's own starting value: a copied DemoTicker takes over
      // `interval` but counts its ticks from 0.
      if (!field.runtime) field.copy(*made, *source, map);
    }
  }
  return Place(std::move(copy), parent);
}

Object& Engine::InstantiatePrefab(const std::string& name, Object* parent) {
  return Place(SceneLoader(*this).LoadPrefab(name), parent);
}

Object& Engine::Place(std::unique_ptr<Object> subtree, Object* parent) {
  Object& placed = *subtree;
  if (parent) {
    subtree->parent_ = parent;
    parent->children_.push_back(std::move(subtree));
    placed.UpdateActiveInHierarchy(parent->ActiveInHierarchy());
  } else {
    placed.scene_ = scene_.get();
    scene_->roots_.push_back(std::move(subtree));
    placed.UpdateActiveInHierarchy(true);
  }
  // Comes after linking, so creation calls can reach the parent and scene. A subtree that lands
  // inactive gets no calls here.
  if (placed.ActiveInHierarchy()) life_->ActivateTree(placed);
  return placed;
}

// Returns a separate list, so callers can go on looping while calls add or move roots. It does not
// keep the objects alive.
std::vector<Object*> Engine::AllRoots() const {
  std::vector<Object*> out;
  for (auto& r : scene_->roots_) out.push_back(r.get());
  for (auto& r : survivors_->roots_) out.push_back(r.get());
  return out;
}

namespace {

Object* FindNamed(Object& o, std::string_view name, bool include_inactive) {
  // An inactive object ends the search of its whole branch, since nothing below it can be active
  // in the hierarchy.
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
  // Without a slash this is the whole path, and the root itself is the answer.
  std::string_view root_name = path.substr(0, slash);
  for (Object* root : AllRoots()) {
    if (root->Name() != root_name) continue;
    if (slash == std::string_view::npos) return root;
    // Root names may repeat: for "A/b", a first root A without b does not end the search, and the
    // next A is tried.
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
  // "level1" passes, "a/b" does not. The cast matters where char is signed: bytes above 0x7F would
  // turn negative and be refused as control characters.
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

// Only the last name asked for in a frame is kept, and an empty one counts as no request.
void Engine::LoadScene(const std::string& name) { pending_scene_ = name; }

// Nothing is read here; the work starts in AdvanceSceneLoads at the end of a frame. The caller
// shares the returned object, watches it for progress and opens the gate through
// `allow_activation`.
std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  scene_loads_.push_back(load);
  return load;
}

void Engine::AdvanceSceneLoads() {
  // One stage per frame: build the objects (progress 0.9), then wait for the gate, then switch.
  for (size_t i = 0; i < scene_loads_.size(); ++i) {
    // Holds its own share, because clearing the list below would otherwise free the load while it
    // is in use.
    std::shared_ptr<SceneLoad> load = scene_loads_[i];
    if (load->stage_ == 0) {
      try {
        prepared_ = BuildScene(load->name_);
        load->progress_ = 0.9f;
        load->stage_ = 1;
      } catch (const LoadError& e) {
        Log::Error("{}; the current scene stays", e.what());
        load->failed_ = true;
        // A failed load also counts as done, so code waiting for the end does not wait forever.
        load->done_ = true;
        load->stage_ = 2;
      }
    } else if (load->stage_ == 1 && load->allow_activation) {
      load->stage_ = 2;
      load->progress_ = 1.0f;
      load->done_ = true;
      // Cleared before the switch, so that loads requested by the new scene's creation calls are
      // not thrown away.
      scene_loads_.clear();  // the switch ends every other load in progress
      SwitchTo(load->name_, std::move(prepared_));
      // The list has changed under the loop, so it must not continue.
      return;
    }
  }
  std::erase_if(scene_loads_, [](auto& l) { return l->done_; });
}

void Engine::SwitchTo(const std::string& name, std::vector<std::unique_ptr<Object>> roots) {
  // The old scene ends whole: its objects' routines and delayed calls go with their components.
  while (!scene_->roots_.empty()) DestroyImmediate(*scene_->roots_.back());
  life_->ForgetPendingDestroys();
  scene_ = std::make_unique<Scene>(name);
  for (auto& root : roots) {
    root->scene_ = scene_.get();
    scene_->roots_.push_back(std::move(root));
  }
  // Every root gets its activity before the first creation call, so a call in the first root
  // already sees the later ones as active.
  for (auto& root : scene_->roots_) root->UpdateActiveInHierarchy(true);
  // Changed before the creation calls, so they do not trust anything remembered from the old
  // scene.
  scene_serial_ = LifeCycle::NextSerial();
  // Creation calls in file order, once every object of the file exists. The roots are taken first: a
  // creation call may move its root out of the scene (SurviveSceneSwitch), which must not skip the next.
  std::vector<Ref<Object>> in_file_order;
  for (auto& root : scene_->roots_) in_file_order.emplace_back(root.get());
  for (const Ref<Object>& root : in_file_order) {
    // An earlier root's creation calls may have destroyed or deactivated this one, hence both
    // checks.
    if (root && root->ActiveInHierarchy()) life_->ActivateTree(*root);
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
    // Removed before delivery; a message posted by the receiving method joins the queue and is
    // delivered in this same loop.
    host_messages_.pop_front();
    Object* target = FindByName(m.object);
    if (!target) {
      Log::Info("host message {}.{} dropped: no active object named {}", m.object, m.method, m.object);
      continue;
    }
    bool delivered = false;
    // Goes by index and reads the size anew each turn, as the called method may add components to
    // the target.
    for (size_t i = 0; i < target->Components().size(); ++i) {
      Component& c = *target->Components()[i];
      const MethodInfo* method = c.Type().FindMethod(m.method);
      if (!method || !method->receivable) continue;
      // Set before the call, so a method that throws is logged as refused and not also as dropped.
      delivered = true;
      try {
        Json args = Json::array();
        // A method without parameters gets an empty list and the message's text is ignored, as
        // with DemoTicker's Reset.
        if (method->arity == 1) args.push_back(m.arg);
        method->invoke(c, args);
      } catch (const std::exception& e) {
        Log::Info("host message {}.{} refused: {}", m.object, m.method, e.what());
      }
    }
    if (!delivered) Log::Info("host message {}.{} dropped: nothing there receives it", m.object, m.method);
  }
}

// Takes the last root anew on each turn, since destruction calls may change the lists. Scene
// objects go before survivors.
void Engine::Shutdown() {
  while (!scene_->roots_.empty()) DestroyImmediate(*scene_->roots_.back());
  while (!survivors_->roots_.empty()) DestroyImmediate(*survivors_->roots_.back());
  prepared_.clear();
  life_->ForgetPendingDestroys();
  scene_loads_.clear();
}

void Engine::SetAppPaused(bool paused) {
  if (recorder_) recorder_->Note({.kind = InputEvent::Kind::Pause, .down = paused});
  app_paused_ = paused;
  for (Object* root : AllRoots()) LifeCycle::AppPause(*root, paused);
  for (EngineSystem* s : systems_) s->AppPause(paused);
}

bool Engine::OpenURL(const std::string& url) {
  Log::Info("open address {}", url);
  // False when no opener is installed, as well as when the opener reports failure.
  return url_opener_ && url_opener_(url);
}

void Engine::Quit() {
  if (quit_requested_) return;
  // Set before the calls, so an OnAppQuit that calls Quit again returns at once instead of
  // starting another round.
  quit_requested_ = true;
  for (Object* root : AllRoots()) LifeCycle::AppQuit(*root);
  for (EngineSystem* s : systems_) s->AppQuit();
}

}  // namespace wh
