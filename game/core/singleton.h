// A component of which one instance lives at a time: a second one destroys its own object when it is
// created, without running any hook. T is the derived component type (Singleton<MyManager>). A derived
// type that overrides OnCreate, OnDestroy, OnAppPause or OnAppQuit calls this class's version.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"

namespace wh {

template <typename T>
class Singleton : public Component {
 public:
  // The live instance: the first one found, the one kept across scene loads before a scene's own.
  static constexpr SceneInstance<T> Instance{};
  std::string TypeName;  // T's registered type name, set when created

  static bool IsActive() { return static_cast<bool>(Instance); }

  void OnCreate() override {
    TypeName = Type().Name();
    if (IsInstance()) {
      GameSetup();
    } else {
      GetObject().Destroy();
    }
  }
  void OnDestroy() override {
    if (!IsInstance()) return;
    SaveState();
    GameDestroy();
  }
  void OnAppQuit() override {
    if (IsInstance()) SaveState();
  }
  void OnAppPause(bool) override {
    if (IsInstance()) SaveState();
  }

  // Hooks: when this component becomes the instance; on quit, pause, resume and before GameDestroy;
  // when the instance is destroyed.
  virtual void GameSetup() {}
  virtual void SaveState() {}
  virtual void GameDestroy() {}

 private:
  bool IsInstance() { return SceneInstance<T>::Find(GetEngine()) == static_cast<T*>(this); }
};

}  // namespace wh
