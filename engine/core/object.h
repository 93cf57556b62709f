// Scene objects: a name, a tag, a layer, an active flag, a transform, components and children in
// sibling order. Objects are owned by their parent, or by a scene when they are roots.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace wh {

class Component;
class Engine;
class Scene;

class Object : public Identity {
 public:
  Object(Engine& engine, std::string name);
  ~Object() override;

  Engine& GetEngine() const { return engine_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  bool ActiveSelf() const { return active_self_; }
  bool ActiveInHierarchy() const { return active_in_hierarchy_; }
  // Activating calls OnCreate (first time) and OnActivate on the subtree's components that become
  // active; deactivating calls OnDeactivate and stops their routines.
  void SetActive(bool active);

  // Hierarchy.
  Object* Parent() const { return parent_; }
  Scene* OwnerScene() const;
  size_t ChildCount() const { return children_.size(); }
  Object& Child(size_t index) const { return *children_[index]; }
  const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }
  // The first child with that name, or a descendant by "a/b/c" path; nullptr when none.
  Object* Find(std::string_view path) const;
  // Re-parents under `parent` (nullptr: a root of this object's scene). With `keep_world` the world
  // position, rotation and scale stay as they were.
  void SetParent(Object* parent, bool keep_world = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Object& ancestor) const;
  // "Root/child/grandchild".
  std::string Path() const;

  // Components.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Changes whenever a component is added to or removed from this object, to a value no other object's
  // components ever had: equal versions mean the same components.
  uint64_t ComponentsVersion() const { return components_version_; }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Components of this object and its descendants, depth first in sibling order.
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, include_inactive);
    return out;
  }
  // The same into `out`, cleared first: a caller that keeps it allocates nothing once warm.
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const {
    out.clear();
    CollectInChildren<T>(out, include_inactive);
  }
  template <typename T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_) {
      if (T* t = child->GetComponentInChildren<T>(include_inactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  // Adds a component of a registered type T (see Registry) and, when the object is active, runs its
  // OnCreate and OnActivate at once.
  template <typename T>
  T& AddComponent() {
    return static_cast<T&>(AddComponent(typeid(T)));
  }
  Component& AddComponent(std::string_view type_name);
  Component& AddComponent(const std::type_info& type);

  // Marks for destruction at the end of the frame; destroyed objects' handles then read empty.
  void Destroy();
  bool IsDestroyPending() const { return destroy_pending_; }
  // Keeps the object (a root) alive across scene switches.
  void SurviveSceneSwitch();

 private:
  friend class Engine;     // places and removes objects
  friend class LifeCycle;  // builds detached subtrees; walks components and children

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (auto& child : children_) child->CollectInChildren<T>(out, include_inactive);
  }
  void UpdateActiveInHierarchy(bool parent_active);
  std::vector<std::unique_ptr<Object>>& SiblingList();

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // false until the object is placed in a scene
  bool destroy_pending_ = false;
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;  // for roots; children ask their root
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t components_version_ = 0;  // 0: none yet
  std::vector<std::unique_ptr<Object>> children_;
};

}  // namespace wh
