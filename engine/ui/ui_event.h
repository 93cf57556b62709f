// The listener list of a UI control's event (a button's click, a slider's value change): listeners are
// added from code and run in the order they were added; all can be removed at once.
#pragma once

#include <functional>

#include "engine/core/event.h"

namespace wh {

template <typename... Args>
class UiEvent {
 public:
  SubscriptionId AddListener(std::function<void(Args...)> listener) {
    return event_.Subscribe(std::move(listener));
  }
  template <typename C>
  void AddListener(C* object, void (C::*method)(Args...)) {
    event_.Subscribe(object, method);
  }
  void RemoveListener(SubscriptionId id) { event_.Unsubscribe(id); }
  // Removes the last listener added with this object and method.
  template <typename C>
  void RemoveListener(C* object, void (C::*method)(Args...)) {
    event_.Unsubscribe(object, method);
  }
  void RemoveAllListeners() { event_.Clear(); }
  size_t ListenerCount() const { return event_.Count(); }

  void Invoke(Args... args) { event_.Raise(args...); }

 private:
  Event<Args...> event_;
};

}  // namespace wh
