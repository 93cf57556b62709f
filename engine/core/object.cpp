/*
 * Keeps the object tree linked and its active flags in step, and hands component callbacks,
 * attachment and destruction to the engine's LifeCycle. An object sits in exactly one owning list,
 * its parent's children or a scene's roots, and moves by taking its unique_ptr out of one list and
 * putting it in another. Active state flows down from the parent, and callbacks run only when the
 * combined state of the object changes.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/life_cycle.h"
#include "engine/core/type_registry.h"

namespace wh {

Object::Object(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Object::~Object() {
  // Children first, then components: a component's destructor may still look at its children.
  children_.clear();
  components_.clear();
}

void Object::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

Scene* Object::OwnerScene() const {
  const Object* root = this;
  while (root->parent_) root = root->parent_;
  return root->scene_;
}

void Object::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // A root takes its scene as an active parent. Without a parent or scene the object only stores
  // its own flag, and no callbacks run.
  bool parent_active = parent_ ? parent_->active_in_hierarchy_ : (scene_ != nullptr);
  bool now = active && parent_active;
  // Under an inactive parent the combined state stays false, so only the object's own flag
  // changes.
  if (now == active_in_hierarchy_) return;
  if (now) {
    UpdateActiveInHierarchy(true);
    engine_.Life().ActivateTree(*this);
  } else {
    // Flags first: during OnDeactivate the subtree already reads as inactive.
    UpdateActiveInHierarchy(false);
    engine_.Life().DeactivateTree(*this);
  }
}

void Object::UpdateActiveInHierarchy(bool parent_active) {
  // A child whose own flag is off stays inactive, and so does everything below it, whatever the
  // parent's state.
  active_in_hierarchy_ = active_self_ && parent_active;
  for (auto& child : children_) child->UpdateActiveInHierarchy(active_in_hierarchy_);
}

Object* Object::Find(std::string_view path) const {
  const Object* current = this;
  // Takes one name per round: "a/b" gives part "a" and leaves "b", then the last round leaves
  // nothing. An empty path returns this object. The first child with a matching name is final: a
  // later sibling of the same name is not tried when the rest of the path fails.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (auto& child : current->children_) {
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Object*>(current);
}

std::vector<std::unique_ptr<Object>>& Object::SiblingList() {
  if (parent_) return parent_->children_;
  if (scene_) return scene_->roots_;
  throw std::logic_error("object " + name_ + " is not placed in a scene");
}

void Object::SetParent(Object* parent, bool keep_world) {
  if (parent == parent_) return;
  // Refused before anything is moved, because a cycle would leave the tree owning itself.
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    throw std::logic_error("cannot parent " + name_ + " under its own descendant");
  }
  // World values, active state and scene are read before relinking, since they depend on the old
  // chain of parents.
  glm::vec3 position = transform_.Position();
  glm::quat rotation = transform_.Rotation();
  glm::vec3 scale = transform_.LossyScale();
  bool was_active = active_in_hierarchy_;

  Scene* scene = OwnerScene();
  auto& from = SiblingList();
  auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
  // Ownership is taken out first; erasing a slot that still held the pointer would destroy this
  // object in the middle of the call.
  std::unique_ptr<Object> self = std::move(*it);
  from.erase(it);

  parent_ = parent;
  if (parent) {
    scene_ = nullptr;
    parent->children_.push_back(std::move(self));
  } else {
    // A child of a tree that is in no scene becomes a root of the active scene.
    scene_ = scene ? scene : &engine_.ActiveScene();
    scene_->roots_.push_back(std::move(self));
  }
  transform_.MarkWorldStale();
  if (keep_world) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
    // Divides out the parent's scale per axis: world scale 2 under a parent of scale 4 gives a
    // local scale of 0.5.
    glm::vec3 parent_scale = parent ? parent->transform_.LossyScale() : glm::vec3(1);
    transform_.SetLocalScale(scale / parent_scale);
  }
  bool now_parent_active = parent ? parent->active_in_hierarchy_ : true;
  bool now = active_self_ && now_parent_active;
  // Moving between two active parents, or two inactive ones, runs no callbacks.
  if (now != was_active) {
    if (now) {
      UpdateActiveInHierarchy(now_parent_active);
      engine_.Life().ActivateTree(*this);
    } else {
      UpdateActiveInHierarchy(now_parent_active);
      engine_.Life().DeactivateTree(*this);
    }
  }
}

int Object::SiblingIndex() const {
  auto& list = const_cast<Object*>(this)->SiblingList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void Object::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
  std::unique_ptr<Object> self = std::move(*it);
  list.erase(it);
  // The index counts places after the removal: in a, b, c, d, moving a to 2 leaves b, c, d and
  // gives b, c, a, d. Negative values mean first, too large ones last.
  size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* o = parent_; o; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

std::string Object::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

Component& Object::AddComponent(std::string_view type_name) {
  const TypeInfo* info = Registry::Find(type_name);
  if (!info) throw std::logic_error("unknown component type " + std::string(type_name));
  return engine_.Life().Attach(*this, info->Create());
}

Component& Object::AddComponent(const std::type_info& type) {
  const TypeInfo* info = Registry::Find(std::type_index(type));
  if (!info) throw std::logic_error(std::string("component type not registered: ") + type.name());
  return engine_.Life().Attach(*this, info->Create());
}

void Object::Destroy() { engine_.Life().ScheduleDestroy(*this); }

void Object::SurviveSceneSwitch() {
  Object* root = this;
  while (root->parent_) root = root->parent_;
  Scene& survivors = *engine_.survivors_;
  // The whole tree moves, even when called on a child. A tree in no scene, or already among the
  // survivors, is left alone.
  if (!root->scene_ || root->scene_ == &survivors) return;
  auto& roots = root->scene_->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [root](auto& p) { return p.get() == root; });
  if (it == roots.end()) return;
  std::unique_ptr<Object> self = std::move(*it);
  roots.erase(it);
  root->scene_ = &survivors;
  survivors.roots_.push_back(std::move(self));
}

}  // namespace wh
