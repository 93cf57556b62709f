// The animation-event relay on the object that carries a creature's or ally's animator: the animation
// events "Method1" to "Method6" (and the attack state's callback) call the callbacks code registered.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class AnimationEventRef : public Component {
 public:
  using Callback = std::function<void()>;

  std::vector<Callback> MethodsToCall;  // slot N calls entry N - 1

  static void Describe(TypeBuilder<AnimationEventRef>& t);

  // Replaces the registered callbacks, in the storage of the ones before (a pooled creature registers its
  // callback on every placing).
  void Init(std::initializer_list<Callback> callbacks) { MethodsToCall.assign(callbacks); }

  // Slot N calls the N-th callback when at least N are registered, and does nothing otherwise.
  void Method1() { CallSlot(1); }
  void Method2() { CallSlot(2); }
  void Method3() { CallSlot(3); }
  void Method4() { CallSlot(4); }
  void Method5() { CallSlot(5); }
  void Method6() { CallSlot(6); }

 private:
  void CallSlot(size_t n) {
    if (MethodsToCall.size() >= n && MethodsToCall[n - 1]) MethodsToCall[n - 1]();
  }
};

}  // namespace wh
