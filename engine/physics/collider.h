// The base of every collider: a shape on its object, solid or a trigger. A collider belongs to the nearest
// rigid body on its object or above it; without one it stands still where its object is.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/physics/aabb.h"
#include "engine/physics/built_surface.h"

class btCollisionObject;
class btCollisionShape;
struct btDbvtNode;

namespace wh {

class PhysicsWorld;
class Rigidbody;

// Edits of the fields reach the physics world at its next step (or ray cast). Disabling the component, or
// deactivating or destroying its object, takes the collider out at once: triggers it was inside report their
// exit there and then. Needs a PhysicsWorld attached to the engine.
class Collider : public Component {
 public:
  bool is_trigger = false;  // reports enter/stay/exit instead of pushing back
  glm::vec3 center{0.0f};   // the shape's centre in the object's own space
  // The surface of a solid. Two touching surfaces multiply their values (two default surfaces give 0.25),
  // so a grippy ground of 2 gives every default body 1. A combined friction of 1 holds a body still on a
  // gradient of 1 (45 degrees); a restitution of 0 never bounces. A rigid body made of several colliders
  // takes the values of its first solid one.
  float friction = 0.5f;
  float restitution = 0.0f;

  static void Describe(TypeBuilder<Collider>& t);
  Collider();  // out of line, like the destructor: Bullet's types are incomplete here
  ~Collider() override;

  // The world axis-aligned box around the shape, from the object's transform as it is now.
  virtual Aabb Bounds() const = 0;
  // The rigid body this collider moves with (as of the physics world's last update), or nullptr.
  Rigidbody* AttachedRigidbody() const { return attached_; }

  void OnActivate() override;
  void OnDeactivate() override;

 protected:
  // Bullet's shape for the current fields at the object's world scale, centred on ShapeOrigin(). Remembers
  // the fields it used so that ShapeFieldsChanged() can tell an edit.
  virtual std::shared_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) = 0;
  virtual bool ShapeFieldsChanged() const = 0;
  // Where the shape's own origin lies in the object's space (before scale).
  virtual glm::vec3 ShapeOrigin() const { return center; }
  // False for shapes Bullet can only keep still (the terrain): they never join a rigid body.
  virtual bool CanMove() const { return true; }

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;

  // Kept by the physics world.
  PhysicsWorld* world_ = nullptr;  // set while registered
  Rigidbody* attached_ = nullptr;
  uint32_t serial_ = 0;    // fixes the order of this collider's contact calls
  size_t index_ = 0;       // place in the world's collider list
  bool resolved_ = false;  // attached_ and standalone_ are up to date with the hierarchy
  bool reported_missing_world_ = false;
  std::shared_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> standalone_;  // when not part of a rigid body's shape
  btDbvtNode* still_leaf_ = nullptr;               // in the world's index of still solids, for sweeps
  bool built_trigger_ = false;
  glm::vec3 built_center_{0.0f};
  glm::vec3 built_scale_{1.0f};
  BuiltSurface built_surface_;  // of standalone_
  uint64_t pose_stamp_ = 0;     // the transforms the physics world last placed the shape by

  // Kept by the contact tracker: whether a component of this collider's object, or of the object carrying
  // its rigid body, takes contact calls, and the two objects' ComponentsVersion() it was judged by.
  uint64_t heard_own_ = UINT64_MAX;
  uint64_t heard_carrier_ = 0;  // 0 without a carrier
  bool hears_ = false;
  uint64_t began_hearing_ = 0;  // the tracker's step in which hears_ last turned true
};

}  // namespace wh
