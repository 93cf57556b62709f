// Multicast events: handlers run in subscription order. A handler may subscribe or unsubscribe
// (itself or others) while the event is being raised: handlers added during a raise first run on the
// next raise, and handlers removed during a raise are not called any more, not even in that raise.
// A member handler of a component or an object ends by itself when its owner is destroyed, as if it had
// been unsubscribed then; a plain handler (a lambda) is not watched, so one capturing a component must be
// unsubscribed by it.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/handle.h"

namespace wh {

using SubscriptionId = uint64_t;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  SubscriptionId Subscribe(Handler handler) { return Add(std::move(handler), nullptr, {}, nullptr); }

  // A member handler; `Unsubscribe(object, method)` removes it again (the last such subscription).
  template <typename C>
  SubscriptionId Subscribe(C* object, void (C::*method)(Args...)) {
    const Identity* watched = nullptr;
    if constexpr (std::is_base_of_v<Identity, C>) watched = object;
    return Add([object, method](Args... args) { (object->*method)(args...); }, object, KeyOf(method),
               watched);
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
      Entry& e = entries_[i];  // a deque: subscribing during the call moves no entry
      if (!e.alive) continue;
      if (!OwnerAlive(e)) {
        MarkDead(e);
        continue;
      }
      e.handler(args...);
    }
    if (--raising_ == 0 && dead_ > 0) Compact();
  }

  size_t Count() const {
    size_t count = 0;
    for (const Entry& e : entries_) count += e.alive && OwnerAlive(e);
    return count;
  }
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
    uint32_t owner_slot;  // the watched owner's handle, or slot 0
    uint32_t owner_generation;
    bool alive;
  };

  template <typename M>
  static MethodKey KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
    MethodKey key;
    std::memcpy(key.bytes, &method, sizeof(M));
    return key;
  }

  SubscriptionId Add(Handler handler, const void* owner, MethodKey method, const Identity* watched) {
    SubscriptionId id = next_id_++;
    uint32_t slot = watched ? watched->Slot() : 0;
    uint32_t generation = watched ? watched->Generation() : 0;
    entries_.push_back({id, std::move(handler), owner, method, slot, generation, true});
    return id;
  }

  static bool OwnerAlive(const Entry& e) {
    return e.owner_slot == 0 || SlotTable::Target(e.owner_slot, e.owner_generation) != nullptr;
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
