// Multicast events: handlers run in subscription order. A handler may subscribe or unsubscribe
// (itself or others) while the event is being raised: handlers added during a raise first run on the
// next raise, and handlers removed during a raise are not called any more, not even in that raise.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <utility>

namespace wh {

using SubscriptionId = uint64_t;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  SubscriptionId Subscribe(Handler handler) { return Add(std::move(handler), nullptr, {}); }

  // A member handler; `Unsubscribe(object, method)` removes it again (the last such subscription).
  template <typename C>
  SubscriptionId Subscribe(C* object, void (C::*method)(Args...)) {
    return Add([object, method](Args... args) { (object->*method)(args...); }, object, KeyOf(method));
  }

  void Unsubscribe(SubscriptionId id) {
    for (Entry& e : entries_) {
      if (e.id == id && e.alive) {
        Remove(e);
        return;
      }
    }
  }

  template <typename C>
  void Unsubscribe(C* object, void (C::*method)(Args...)) {
    MethodKey key = KeyOf(method);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->alive && it->owner == object && it->method == key) {
        Remove(*it);
        return;
      }
    }
  }

  // Removes every handler subscribed with `object`.
  void UnsubscribeAll(const void* object) {
    for (Entry& e : entries_) {
      if (e.alive && e.owner == object) MarkDead(e);
    }
    if (raising_ == 0 && dead_ > 0) Compact();  // after the loop: compacting moves the entries it walks
  }

  void Raise(Args... args) {
    ++raising_;
    size_t count = entries_.size();  // later subscriptions wait for the next raise
    for (size_t i = 0; i < count; ++i) {
      if (!entries_[i].alive) continue;
      entries_[i].handler(args...);  // a deque: subscribing during the call moves no entry
    }
    if (--raising_ == 0 && dead_ > 0) Compact();
  }

  size_t Count() const { return entries_.size() - dead_; }
  void Clear() {
    for (Entry& e : entries_) {
      if (e.alive) MarkDead(e);
    }
    if (raising_ == 0 && dead_ > 0) Compact();
  }

 private:
  struct MethodKey {
    unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0; }
  };
  struct Entry {
    SubscriptionId id;
    Handler handler;
    const void* owner;
    MethodKey method;
    bool alive;
  };

  template <typename M>
  static MethodKey KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
    MethodKey key;
    std::memcpy(key.bytes, &method, sizeof(M));
    return key;
  }

  SubscriptionId Add(Handler handler, const void* owner, MethodKey method) {
    SubscriptionId id = next_id_++;
    entries_.push_back({id, std::move(handler), owner, method, true});
    return id;
  }

  void MarkDead(Entry& e) {
    e.alive = false;
    ++dead_;
  }

  void Remove(Entry& e) {
    MarkDead(e);
    if (raising_ == 0) Compact();
  }

  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
    dead_ = 0;
  }

  std::deque<Entry> entries_;
  SubscriptionId next_id_ = 1;
  size_t dead_ = 0;
  int raising_ = 0;
};

}  // namespace wh
