// "The instance of T in this scene", for the components a scene has one of (the level's controller,
// the player, the sound router, ...). T declares
//   static constexpr SceneInstance<T> Instance{};
// and callers write `T::Instance()`, `T::Instance->...` or `if (T::Instance)`. The first call searches
// the objects kept across scene switches (the older ones), then the loaded scene, and remembers what it
// found: the instance until it is destroyed or the scene is replaced, a miss until the scene is replaced
// or a component is created or becomes active, so a scene without one is not walked again on every call.
#pragma once

#include "engine/core/engine.h"

namespace wh {

template <typename T>
class SceneInstance {
 public:
  T* Get() const { return Find(Engine::Current()); }
  T* operator()() const { return Get(); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  static T* Find(Engine& engine) {
    Memory& m = Remembered();
    if (m.scene == engine.SceneSerial()) {
      if (T* found = m.instance.Get()) return found;
      if (m.missed && m.activations == engine.ActivationSerial()) return nullptr;
    }
    T* found = Search(engine);
    m = Memory{engine.SceneSerial(), engine.ActivationSerial(), found, found == nullptr};
    return found;
  }

 private:
  struct Memory {
    uint64_t scene = 0;
    uint64_t activations = 0;
    Ref<T> instance;
    bool missed = false;
  };
  static Memory& Remembered() {
    static Memory memory;
    return memory;
  }
  static T* Search(Engine& engine) {
    for (const auto& root : engine.Survivors()) {
      if (T* found = root->template GetComponentInChildren<T>()) return found;
    }
    for (const auto& root : engine.ActiveScene().Roots()) {
      if (T* found = root->template GetComponentInChildren<T>()) return found;
    }
    return nullptr;
  }
};

}  // namespace wh
