// State behaviours: the game's own callbacks attached to animator states by type name in controller files.
// Each animator gets its own instances, so a behaviour may keep per-animator data.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace wh {

class Animator;
struct AnimatorState;

class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  // Called during the animation step of the frame: on entering the state, on every advance while it
  // plays (after its clip events), and on leaving it (before the next state's enter).
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorState& /*state*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorState& /*state*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorState& /*state*/) {}
};

// Process-wide table of state behaviour types by name. Registration is explicit, like component types,
// and must happen before a controller naming the type is loaded.
class StateBehaviours {
 public:
  using Factory = std::function<std::unique_ptr<StateBehaviour>()>;

  // Registering the same type under the same name again is harmless; another type under a taken name throws.
  template <typename T>
  static void Register(std::string name) {
    static_assert(std::is_base_of_v<StateBehaviour, T>);
    Add(std::move(name), std::type_index(typeid(T)), [] { return std::unique_ptr<StateBehaviour>(new T()); });
  }
  // Null when no type has that name.
  static const Factory* Find(std::string_view name);

 private:
  static void Add(std::string name, std::type_index type, Factory factory);
};

}  // namespace wh
