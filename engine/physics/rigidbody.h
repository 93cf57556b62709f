// The rigid body component: makes its object, with the colliders on it and below it, move by physics.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/physics/built_surface.h"

class btCollisionShape;
class btRigidBody;

namespace wh {

class Collider;
class PhysicsWorld;

// How the body's pose is smoothed between physics steps when drawn. Kept for data and game code; the
// physics world steps at a fixed rate and does not smooth.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
template <>
struct EnumNames<RigidbodyInterpolation> {
  static constexpr std::pair<RigidbodyInterpolation, const char*> values[] = {
      {RigidbodyInterpolation::None, "None"},
      {RigidbodyInterpolation::Interpolate, "Interpolate"},
      {RigidbodyInterpolation::Extrapolate, "Extrapolate"}};
};

// Every continuous mode turns on Bullet's swept-sphere test, so fast bodies do not pass through thin ones.
enum class CollisionDetection { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
template <>
struct EnumNames<CollisionDetection> {
  static constexpr std::pair<CollisionDetection, const char*> values[] = {
      {CollisionDetection::Discrete, "Discrete"},
      {CollisionDetection::Continuous, "Continuous"},
      {CollisionDetection::ContinuousDynamic, "ContinuousDynamic"},
      {CollisionDetection::ContinuousSpeculative, "ContinuousSpeculative"}};
};

// A dynamic body falls and is pushed; its transform is written back after every step. Transforms that game
// code writes move it before the next step, keeping its velocity, so a creature walked by writing its
// transform still falls. A kinematic body moves only where game code puts it and pushes dynamic bodies aside.
// Fields are read at every step. Needs a PhysicsWorld attached to the engine.
class Rigidbody : public Component {
 public:
  float mass = 1;  // kg
  bool use_gravity = true;
  bool is_kinematic = false;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  CollisionDetection collision_detection = CollisionDetection::Discrete;
  bool freeze_rotation_x = false;  // about the world axes
  bool freeze_rotation_y = false;
  bool freeze_rotation_z = false;
  // As of the last step; a value written here replaces the body's at the next step.
  glm::vec3 velocity{0.0f};          // m/s
  glm::vec3 angular_velocity{0.0f};  // radians/s about the world axes

  static void Describe(TypeBuilder<Rigidbody>& t);
  Rigidbody();  // out of line, like the destructor: Bullet's types are incomplete here
  ~Rigidbody() override;

  // A force (N) acting through the next step; forces add up.
  void AddForce(const glm::vec3& force);
  // An instantaneous change of momentum (N*s) at the next step.
  void AddImpulse(const glm::vec3& impulse);
  // Moves the body's object to `position` at the next step: a kinematic body sweeps there, pushing what is in
  // the way; a dynamic one is placed there.
  void MovePosition(const glm::vec3& position);

  void OnActivate() override;
  void OnDeactivate() override;

 private:
  friend class PhysicsWorld;

  // Kept by the physics world.
  PhysicsWorld* world_ = nullptr;  // set while registered
  size_t index_ = 0;               // place in the world's body list
  bool reported_missing_world_ = false;
  std::unique_ptr<btRigidBody> body_;
  std::vector<Collider*> members_;  // registered colliders that belong to this body, solids and triggers
  std::vector<Collider*> solids_;   // the shape's parts in Bullet's child order; nullptr once removed
  std::vector<std::shared_ptr<btCollisionShape>> shapes_;  // keeps the parts alive while Bullet uses them
  // Each part's position and rotation in the body when the shape was built: a rebuild from the same parts
  // in the same places (a pooled creature placed again) keeps the shape.
  std::vector<std::pair<glm::vec3, glm::quat>> part_poses_;
  // The Bullet body's frame in the object's frame: its shape's centre.
  glm::vec3 offset_position_{0.0f};
  glm::quat offset_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool needs_rebuild_ = true;
  bool in_world_ = false;
  // The values Bullet was last given.
  float built_mass_ = 0;
  bool built_gravity_ = true;
  bool built_kinematic_ = false;
  bool built_freeze_[3] = {false, false, false};
  CollisionDetection built_detection_ = CollisionDetection::Discrete;
  glm::vec3 built_scale_{1.0f};
  BuiltSurface built_surface_;
  glm::vec3 mirrored_velocity_{0.0f};
  glm::vec3 mirrored_angular_velocity_{0.0f};
  uint64_t pose_stamp_ = 0;
  glm::vec3 pending_force_{0.0f};
  glm::vec3 pending_impulse_{0.0f};
  std::optional<glm::vec3> pending_move_;
  bool moved_by_call_ = false;  // MovePosition placed it in this step: write its transform back
};

}  // namespace wh
