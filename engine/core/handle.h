// Weak handles: an index into a process-wide slot table plus a generation, so a handle to a destroyed
// object or component reads as empty instead of dangling. Slot 0 is never used; a zero handle is empty.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace wh {

class Identity;

// The table behind every handle. Main thread only.
class SlotTable {
 public:
  static uint32_t Acquire(Identity* target);
  static void Release(uint32_t slot);
  static uint32_t Generation(uint32_t slot) { return Slots()[slot].generation; }
  static Identity* Target(uint32_t slot, uint32_t generation) {
    const Slot& s = Slots()[slot];
    return s.generation == generation ? s.target : nullptr;
  }

 private:
  struct Slot {
    Identity* target = nullptr;
    uint32_t generation = 1;
    uint32_t next_free = 0;
  };
  static std::vector<Slot>& Slots();
  static uint32_t& FreeHead();
};

// Anything a handle can point at: scene objects and components. Each gets an instance number, unique in
// the process and never reused.
class Identity {
 public:
  Identity();
  Identity(const Identity&) = delete;
  Identity& operator=(const Identity&) = delete;
  virtual ~Identity();

  int InstanceId() const { return instance_id_; }
  uint32_t Slot() const { return slot_; }
  uint32_t Generation() const { return SlotTable::Generation(slot_); }

 private:
  uint32_t slot_;
  int instance_id_;
};

// A weak reference to an Identity of type T (an Object or a component type).
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: a raw pointer converts to a handle implicitly, as a reference field would
    if (target) {
      slot_ = target->Slot();
      generation_ = target->Generation();
    }
  }
  // Only towards a base type: a handle to a Wolf is a handle to a Creature. The other way is RefCast.
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const { return slot_ ? static_cast<T*>(SlotTable::Target(slot_, generation_)) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when the handle was never set, as opposed to set and then destroyed.
  bool IsUnset() const { return slot_ == 0; }
  void Reset() { slot_ = generation_ = 0; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// A handle to the same target as `from` when that target is a T, else an empty handle: the checked way
// from a base type's handle to a derived type's.
template <typename T, typename U>
Ref<T> RefCast(const Ref<U>& from) {
  return Ref<T>(dynamic_cast<T*>(from.Get()));
}

}  // namespace wh
