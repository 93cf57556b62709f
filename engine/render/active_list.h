// The active instances of a renderable component type, kept as they activate and deactivate, so that
// drawing a frame walks a flat list instead of searching the scene. Adding and removing cost the same
// however many instances there are: each item knows its place, and a removal moves the last item into
// the gap. The list therefore keeps no order; code that needs the earliest-activated item (the main
// camera, the sun) compares ListedSince().
#pragma once

#include <cstdint>
#include <vector>

namespace wh {

template <typename T>
class ActiveList;

// The base of a type kept in an ActiveList: its place in the list and when it joined.
class ActiveListItem {
 public:
  // Grows with every addition to any list: of two listed items, the smaller joined first.
  uint64_t ListedSince() const { return listed_since_; }

 private:
  template <typename T>
  friend class ActiveList;
  static constexpr uint32_t kUnlisted = UINT32_MAX;
  static inline uint64_t next_listing_ = 1;
  uint32_t index_ = kUnlisted;
  uint64_t listed_since_ = 0;
};

template <typename T>
class ActiveList {
 public:
  static void Add(T* item) {
    ActiveListItem& hook = *item;
    if (hook.index_ != ActiveListItem::kUnlisted) return;
    hook.index_ = static_cast<uint32_t>(Items().size());
    hook.listed_since_ = ActiveListItem::next_listing_++;
    Items().push_back(item);
  }
  static void Remove(T* item) {
    ActiveListItem& hook = *item;
    if (hook.index_ == ActiveListItem::kUnlisted) return;
    std::vector<T*>& items = Items();
    T* last = items.back();
    items[hook.index_] = last;
    static_cast<ActiveListItem&>(*last).index_ = hook.index_;
    items.pop_back();
    hook.index_ = ActiveListItem::kUnlisted;
  }
  // In no particular order. Holds the instances of every engine in the process; callers filter by engine.
  static const std::vector<T*>& All() { return Items(); }

 private:
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace wh
