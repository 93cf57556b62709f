// The engine: owns the scenes, the clock, the scheduler, input, the host bridge and the attached
// systems (physics, animation, audio, rendering, preferences), and runs one frame in a fixed order:
//   1. systems read device input; host messages are delivered
//   2. physics steps (each: physics-step calls, physics-step waits, systems' world step and contacts)
//   3. start calls of components created since the last frame; each-frame calls
//   4. frame and time waits resume; delayed calls run
//   5. systems animate
//   6. after-frame calls
//   7. systems render
//   8. end-of-frame waits resume; destroyed objects are removed; a requested scene switch happens;
//      systems end the frame (the preference store commits here)
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/host.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

namespace wh {

class InputRecorder;
class LifeCycle;
class PrefabCache;

// A part of the platform the frame loop drives at fixed points. All hooks are optional.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void Animate(float /*dt*/) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  virtual void AppPause(bool /*paused*/) {}
  virtual void AppQuit() {}
};

// A scene or prefab file that cannot be used. The message names the file, the object path and the field.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct EngineConfig {
  std::string data_dir = "data";
  uint32_t seed = 1;
};

class Engine {
  friend class Object;     // reaches the life cycle and the surviving objects
  friend class Component;  // reaches the life cycle

 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (the last one constructed and not yet destroyed).
  static Engine& Current();

  const EngineConfig& Config() const { return config_; }
  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Random& GetRandom() { return random_; }
  Scheduler& GetScheduler() { return scheduler_; }
  Input& GetInput() { return input_; }
  Host& GetHost() { return *host_; }
  void SetHost(std::unique_ptr<Host> host) { host_ = std::move(host); }
  // While set, every frame's length, host message and application pause is noted, and the input sources
  // note what they feed in (see InputRecorder). The engine does not own it.
  void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }
  InputRecorder* Recorder() const { return recorder_; }

  // Systems are driven in the order they were added; the engine does not own them.
  void AddSystem(EngineSystem& system) { systems_.push_back(&system); }
  void RemoveSystem(EngineSystem& system);
  template <typename S>
  S* GetSystem() const {
    for (EngineSystem* s : systems_) {
      if (auto* t = dynamic_cast<S*>(s)) return t;
    }
    return nullptr;
  }

  // Runs one frame in which `real_seconds` passed.
  void RunFrame(float real_seconds);

  // Objects. New objects are active roots of the loaded scene unless given a parent.
  Object& CreateObject(std::string name, Object* parent = nullptr);
  // Copies `original` with its subtree and components' fields; references inside the subtree are
  // re-pointed to the copies. The copy keeps the original's active flag and gets new instance numbers.
  Object& Instantiate(const Object& original, Object* parent = nullptr);
  // Builds the prefab <data>/prefabs/<name>.json under `parent` (nullptr: a root of the loaded scene),
  // placed like a copy: created and activated at once when it lands active. Throws LoadError, leaving
  // nothing behind, when the file is missing or bad.
  Object& InstantiatePrefab(const std::string& name, Object* parent = nullptr);
  // Destroys at once, with OnDeactivate/OnDestroy calls. Never from inside the object's own routine.
  void DestroyImmediate(Object& object);
  // Removes one component from its object at once, with its OnDeactivate/OnDestroy calls; handles to it
  // read empty afterwards. Not from inside the component's own calls or routines.
  void DestroyImmediate(Component& component);

  Scene& ActiveScene() { return *scene_; }
  // Change when the loaded scene is replaced, and whenever a component is created or becomes active;
  // unique in the process. What SceneInstance (scene_instance.h) compares to know whether what it
  // remembers still holds.
  uint64_t SceneSerial() const { return scene_serial_; }
  uint64_t ActivationSerial() const { return activation_serial_; }
  const std::vector<std::unique_ptr<Object>>& Survivors() const { return survivors_->Roots(); }
  // The first object with `name` anywhere (loaded scene, then survivors), depth first.
  Object* FindByName(std::string_view name, bool include_inactive = false) const;
  // "Root/child/..." from a root of the loaded scene or of the surviving objects.
  Object* FindPath(std::string_view path) const;
  template <typename T>
  T* FindComponent(bool include_inactive = false) const {
    for (Object* root : AllRoots()) {
      if (T* t = root->GetComponentInChildren<T>(include_inactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindComponents(bool include_inactive = false) const {
    std::vector<T*> out;
    for (Object* root : AllRoots()) {
      for (T* t : root->GetComponentsInChildren<T>(include_inactive)) out.push_back(t);
    }
    return out;
  }
  std::vector<Object*> AllRoots() const;

  // Scenes live in <data>/scenes/<name>.json; prefabs in <data>/prefabs/<name>.json.
  std::string ScenePath(std::string_view name) const;
  std::string PrefabPath(std::string_view name) const;
  // Scene names are plain file names inside <data>/scenes: no folders, nothing that starts with a dot.
  static bool IsSceneName(std::string_view name);
  // Parsed prefab files, shared by every load of this engine.
  PrefabCache& Prefabs() { return *prefabs_; }
  // Replaces the loaded scene now. Throws LoadError and keeps the current scene when the file is bad.
  void LoadSceneNow(const std::string& name);
  // Replaces the loaded scene at the end of this frame. A bad file is logged, ending "the current scene
  // stays", and the rest of the frame runs as usual.
  void LoadScene(const std::string& name);
  // Loads over the following frames; see SceneLoad.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);

  // Delivers a host message before the next frame to every component with a receivable `method` on
  // the first active object named `object`.
  void PostHostMessage(std::string object, std::string method, std::string arg);

  // Opens an address with the platform (a browser, the store, the mail program); false when it could not.
  // The app installs the platform's call; without one (headless runs, tests) the address is only logged.
  bool OpenURL(const std::string& url);
  void SetUrlOpener(std::function<bool(const std::string&)> opener) { url_opener_ = std::move(opener); }

  // Application pause/resume and quit, to every component and system.
  void SetAppPaused(bool paused);
  bool AppPaused() const { return app_paused_; }
  void Quit();
  bool QuitRequested() const { return quit_requested_; }
  // Destroys every object, survivors included, with their deactivation and destruction calls, so that
  // systems can let go of them before the systems themselves go away.
  void Shutdown();

 private:
  struct HostMessage {
    std::string object, method, arg;
  };

  LifeCycle& Life() { return *life_; }
  // Puts a detached subtree under `parent` (nullptr: a root of the loaded scene) with its creation calls.
  Object& Place(std::unique_ptr<Object> subtree, Object* parent);
  void DeliverHostMessages();
  void AdvanceSceneLoads();
  void SwitchTo(const std::string& name, std::vector<std::unique_ptr<Object>> roots);
  std::vector<std::unique_ptr<Object>> BuildScene(const std::string& name);

  EngineConfig config_;
  Time time_;
  Random random_;
  Scheduler scheduler_{time_};
  Input input_;
  std::unique_ptr<Host> host_;
  std::function<bool(const std::string&)> url_opener_;
  InputRecorder* recorder_ = nullptr;
  std::vector<EngineSystem*> systems_;
  std::unique_ptr<Scene> scene_;
  uint64_t scene_serial_ = 0;
  uint64_t activation_serial_ = 0;
  std::unique_ptr<Scene> survivors_;  // objects kept across scene switches
  std::unique_ptr<LifeCycle> life_;
  std::deque<HostMessage> host_messages_;
  std::string pending_scene_;
  std::vector<std::shared_ptr<SceneLoad>> scene_loads_;
  std::vector<std::unique_ptr<Object>> prepared_;  // built by a background load, waiting to activate
  std::unique_ptr<PrefabCache> prefabs_;
  float physics_accumulator_ = 0;
  bool app_paused_ = false;
  bool quit_requested_ = false;
  Engine* previous_current_ = nullptr;
};

// Short forms for game code.
inline Engine& CurrentEngine() { return Engine::Current(); }

}  // namespace wh
