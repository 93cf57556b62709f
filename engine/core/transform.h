// Position, rotation and scale of a scene object relative to its parent. +y is up; an unrotated object
// faces +z with its right at +x; Euler angles are degrees composed as yaw(y) * pitch(x) * roll(z).
// The world pose is kept: a write marks the transform and its subtree stale, and the next read rebuilds it
// from the parent's, so reading an unchanged transform costs no walk up the parents.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace wh {

class Object;

enum class Space { Self, World };

class Transform;

// Hears when a watched transform's world pose goes from up to date to stale: a write to it or to a parent,
// or a new parent. Until the pose is read again further writes say nothing, so a system that mirrors poses
// (physics) keeps a list of what moved instead of checking everything, and reads each pose it takes in.
class TransformWatcher {
 public:
  virtual void WorldPoseStale(Transform& transform) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  Object& GetObject() const { return owner_; }
  Transform* Parent() const;

  const glm::vec3& LocalPosition() const { return local_position_; }
  const glm::quat& LocalRotation() const { return local_rotation_; }
  const glm::vec3& LocalScale() const { return local_scale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 LocalEulerAngles() const { return ToEuler(local_rotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

  glm::vec3 Position() const { return glm::vec3(LocalToWorld()[3]); }
  const glm::quat& Rotation() const {
    if (world_stale_) RebuildWorld();
    return world_rotation_;
  }
  const glm::vec3& LossyScale() const {
    if (world_stale_) RebuildWorld();
    return world_scale_;
  }
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  glm::vec3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

  // Moves by `delta`, read in the object's own axes (Space::Self) or in world axes.
  void Translate(const glm::vec3& delta, Space space = Space::Self);
  // Turns by `degrees` about `axis`, read in own or world axes.
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  // Turns by Euler angles (degrees), read in own or world axes.
  void Rotate(const glm::vec3& euler_degrees, Space space = Space::Self);
  // Turns so that forward points at `target`, keeping `up` as close to up as possible.
  void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

  const glm::mat4& LocalToWorld() const {
    if (world_stale_) RebuildWorld();
    return world_;
  }
  const glm::mat4& WorldToLocal() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

  // Bumped on every change of this transform's local values; systems that mirror transforms (physics,
  // rendering caches) compare it to notice writes by game code.
  uint64_t Version() const { return version_; }
  // Changes whenever the world pose may have changed: a write to this transform or to a parent, or a new
  // parent. Unique across transforms, so a stored value never matches another transform's.
  uint64_t WorldVersion() const {
    if (world_stale_) RebuildWorld();
    return world_version_;
  }

  // One watcher at a time, nullptr for none; whoever sets it clears it before it goes.
  void SetWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
  TransformWatcher* Watcher() const { return watcher_; }
  bool WorldPoseStale() const { return world_stale_; }

  int SiblingIndex() const;
  void SetSiblingIndex(int index);

  static glm::quat FromEuler(const glm::vec3& degrees);
  static glm::vec3 ToEuler(const glm::quat& q);

 private:
  friend class Object;     // re-parenting marks the world pose stale
  friend class LifeCycle;  // so does adopting a detached subtree

  void RebuildWorld() const;
  // Marks this transform and everything under it stale. A stale transform's children are stale as well
  // (a child is rebuilt from its parent), so the walk stops at the first one that already is.
  void MarkWorldStale();

  Object& owner_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
  uint64_t version_ = 0;
  TransformWatcher* watcher_ = nullptr;

  // The world pose, rebuilt on the first read after a change.
  mutable bool world_stale_ = true;
  // False while every transform below is known to be stale (a walk marked them and none has been rebuilt
  // since): marking this one stale then need not visit them. A rebuild sets its parent's.
  mutable bool fresh_below_ = true;
  mutable bool inverse_stale_ = true;
  mutable uint64_t world_version_ = 0;
  mutable glm::mat4 world_{1.0f};
  mutable glm::mat4 inverse_{1.0f};
  mutable glm::quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 world_scale_{1.0f};
};

}  // namespace wh
