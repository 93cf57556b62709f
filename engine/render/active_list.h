// The active instances of a renderable component type, kept as they activate and deactivate, so that
// drawing a frame walks a flat list instead of searching the scene.
#pragma once

#include <algorithm>
#include <vector>

namespace wh {

template <typename T>
class ActiveList {
 public:
  static void Add(T* item) { Items().push_back(item); }
  static void Remove(T* item) { std::erase(Items(), item); }
  // In activation order. Holds the instances of every engine in the process; callers filter by engine.
  static const std::vector<T*>& All() { return Items(); }

 private:
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace wh
