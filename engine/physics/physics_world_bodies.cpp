// The physics world's rigid bodies: building their Bullet bodies from their colliders and fields, and pushing
// game code's writes into them.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_internals.h"
#include "engine/physics/rigidbody.h"

namespace wh {

using namespace physics_internals;

// Turns a rigid body's fields and collider parts into one Bullet body and carries later writes by
// game code into it. SyncBody drives this: it rebuilds when a field differs from its built copy, a
// rebuild was asked for or no Bullet body exists yet, and otherwise only pushes a changed pose;
// velocities, moves, forces and impulses follow. A rebuild takes the body out of the world,
// refreshes shape, fields and pose, then adds it again. The built and mirrored values record what
// Bullet was last given, so comparing against them reveals new writes.
void PhysicsWorld::AddToWorld(Rigidbody& b) {
  if (b.in_world_) return;
  world_->addRigidBody(b.body_.get());
  b.in_world_ = true;
}

void PhysicsWorld::RemoveFromWorld(Rigidbody& b) {
  if (!b.in_world_) return;
  world_->removeRigidBody(b.body_.get());
  // The list holds raw pointers and may name a body twice, since SyncBody can push it for its pose
  // and again for a pending move; erase drops both.
  std::erase(stale_bounds_, b.body_.get());
  b.in_world_ = false;
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  b.needs_rebuild_ = false;
  RemoveFromWorld(b);  // re-adding makes Bullet judge its pairs again
  b.solids_.clear();
  part_shapes_.clear();
  part_poses_.clear();
  for (Collider* c : b.members_) {
    if (c->standalone_) continue;  // a trigger riding along
    RefreshShape(*c);
    b.solids_.push_back(c);
    part_shapes_.push_back(c->shape_);
    Pose pose = ShapePoseInBody(*c, b);
    part_poses_.emplace_back(pose.position, pose.rotation);
    if (&c->GetObject() != &b.GetObject()) c->pose_stamp_ = PoseStampInBody(c->GetObject(), b.GetObject());
  }
  // Shapes are compared by pointer, so a replaced shape counts as a change. Equal pose lists come
  // first because they prove the stored shape list is long enough for std::equal; it may hold one
  // more entry, the compound.
  bool same_parts = b.body_ && !part_shapes_.empty() && part_poses_ == b.part_poses_ &&
                    std::equal(part_shapes_.begin(), part_shapes_.end(), b.shapes_.begin());
  if (!same_parts) BuildBodyShape(b);
  b.built_scale_ = AbsScale(b.GetObject());
  ApplyBodyFields(b, *b.body_->getCollisionShape());
  btTransform pose = ObjectPose(b.GetObject()) * ToBt(b.offset_position_, b.offset_rotation_);
  b.body_->setWorldTransform(pose);
  // Setting both poses makes this a placement: Bullet derives a kinematic body's velocity from the
  // gap between them.
  b.body_->setInterpolationWorldTransform(pose);
  b.pose_stamp_ = PoseStamp(b.GetObject());
  // Added last, because Bullet picks the collision filter from the static and kinematic flags and
  // computes the broadphase box from the shape and pose at this point.
  AddToWorld(b);
}

void PhysicsWorld::BuildBodyShape(Rigidbody& b) {
  // One part: the Bullet body is the part itself, centred on it. Several: a compound around their mean
  // centre.
  Pose offset{glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  if (part_shapes_.empty()) {
    part_shapes_.push_back(std::make_shared<btEmptyShape>());
  } else if (part_shapes_.size() == 1) {
    offset = {part_poses_[0].first, part_poses_[0].second};
  } else {
    // Parts count equally, whatever their size. With parts at (0,0,0) and (0,2,0) the offset is
    // (0,1,0) and the children sit at (0,-1,0) and (0,1,0).
    for (const auto& p : part_poses_) offset.position += p.first / static_cast<float>(part_poses_.size());
    auto compound = std::make_shared<btCompoundShape>(true, static_cast<int>(part_shapes_.size()));
    for (size_t i = 0; i < part_shapes_.size(); ++i) {
      compound->addChildShape(ToBt(part_poses_[i].first - offset.position, part_poses_[i].second),
                              part_shapes_[i].get());
    }
    // The compound keeps only raw child pointers, so the parts must stay in the list beside it. It
    // goes last, where back() finds the shape to use in all three cases.
    part_shapes_.push_back(compound);
  }
  btCollisionShape& shape = *part_shapes_.back();
  if (!b.body_) {
    b.body_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &shape));
    b.body_->setUserPointer(&b);
    b.body_->setUserIndex(kBodyTag);
    b.built_surface_ = {};
    // A new Bullet body is at rest, so zero mirrors let SyncBody notice a velocity set before the
    // first build.
    b.mirrored_velocity_ = b.mirrored_angular_velocity_ = glm::vec3(0.0f);
  } else {
    b.body_->setCollisionShape(&shape);
  }
  b.shapes_.swap(part_shapes_);  // after the body let go of the old ones, which go with the scratch's clear
  part_shapes_.clear();
  b.part_poses_.swap(part_poses_);
  // The scratch keeps room for a body like this one, so that rebuilding one of the same parts (a pooled
  // creature placed again) allocates nothing.
  part_shapes_.reserve(b.shapes_.size());
  part_poses_.reserve(b.part_poses_.size());
  b.offset_position_ = offset.position;
  b.offset_rotation_ = offset.rotation;
}

// Leaves the pose and the Rigidbody's mirrored velocities alone; a caller has to keep those in
// step itself.
void PhysicsWorld::RestBody(btRigidBody& body) {
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  body.setDeactivationTime(0);
  body.setHitFraction(1);
}

void PhysicsWorld::ApplyBodyFields(Rigidbody& b, btCollisionShape& shape) {
  btRigidBody& body = *b.body_;
  bool kinematic = b.is_kinematic;
  // Bullet treats zero mass as immovable, so a dynamic body with a mass of zero or less is raised
  // to 1e-4.
  float mass = kinematic ? 0.0f : std::max(b.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic && shape.getShapeType() != EMPTY_SHAPE_PROXYTYPE) shape.calculateLocalInertia(mass, inertia);
  body.setMassProps(mass, inertia);
  // Read after setMassProps, which sets or clears the static flag in these same bits.
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
  // Kinematic bodies never sleep, so they keep pushing and keep being seen by triggers.
  body.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  // Without this flag, adding the body to the world would overwrite its gravity with the world's,
  // even with use_gravity off.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(b.use_gravity ? ToBt(gravity_) : btVector3(0, 0, 0));
  body.setAngularFactor(
      btVector3(b.freeze_rotation_x ? 0 : 1, b.freeze_rotation_y ? 0 : 1, b.freeze_rotation_z ? 0 : 1));
  if (b.collision_detection == CollisionDetection::Discrete) {
    body.setCcdMotionThreshold(0);
    body.setCcdSweptSphereRadius(0);
  } else {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 size = hi - lo;
    // Extents of 0.2, 1 and 2 give a threshold of 0.1 and a sphere radius of 0.08. The floor keeps
    // a flat shape's threshold above zero, which would switch continuous detection off.
    float smallest = std::max(std::min({size.x(), size.y(), size.z()}), 1e-3f);
    body.setCcdMotionThreshold(0.5f * smallest);
    body.setCcdSweptSphereRadius(0.4f * smallest);
  }
  body.updateInertiaTensor();
  // The raw field is kept, not the clamped mass; otherwise a mass of 0 would look changed at every
  // sync and rebuild each time.
  b.built_mass_ = b.mass;
  b.built_gravity_ = b.use_gravity;
  b.built_kinematic_ = b.is_kinematic;
  b.built_freeze_[0] = b.freeze_rotation_x;
  b.built_freeze_[1] = b.freeze_rotation_y;
  b.built_freeze_[2] = b.freeze_rotation_z;
  b.built_detection_ = b.collision_detection;
}

void PhysicsWorld::SyncBody(Rigidbody& b) {
  bool fields_changed =
      b.mass != b.built_mass_ || b.use_gravity != b.built_gravity_ || b.is_kinematic != b.built_kinematic_ ||
      b.freeze_rotation_x != b.built_freeze_[0] || b.freeze_rotation_y != b.built_freeze_[1] ||
      b.freeze_rotation_z != b.built_freeze_[2] || b.collision_detection != b.built_detection_;
  if (fields_changed || b.needs_rebuild_ || !b.body_) {
    RebuildBody(b);
    stale_bounds_.push_back(b.body_.get());
  } else if (PushPose(b)) {
    stale_bounds_.push_back(b.body_.get());
  }
  btRigidBody& body = *b.body_;
  // A Bullet body has a single surface, so the first non-null part decides friction and
  // restitution for the whole body.
  for (const Collider* part : b.solids_) {
    if (!part) continue;
    ApplySurface(body, part->friction, part->restitution, b.built_surface_);
    break;
  }
  if (b.velocity != b.mirrored_velocity_) {
    body.setLinearVelocity(ToBt(b.velocity));
    body.activate();
    b.mirrored_velocity_ = b.velocity;
  }
  if (b.angular_velocity != b.mirrored_angular_velocity_) {
    body.setAngularVelocity(ToBt(b.angular_velocity) * body.getAngularFactor());  // frozen axes stay still
    body.activate();
    // Stores the value as written, before frozen axes are masked out, so the same value compares
    // equal next time.
    b.mirrored_angular_velocity_ = b.angular_velocity;
  }
  // Comes after the rebuild or pose push so that the requested position wins. It is the object's
  // position, hence the part offset is applied on top.
  if (b.pending_move_) {
    btTransform pose = btTransform(ToBt(b.GetTransform().Rotation()), ToBt(*b.pending_move_)) *
                       ToBt(b.offset_position_, b.offset_rotation_);
    body.setWorldTransform(pose);
    // A kinematic body keeps its previous pose here, so Bullet gives it the velocity of the sweep.
    if (!b.built_kinematic_) body.setInterpolationWorldTransform(pose);
    body.activate();
    b.pending_move_.reset();
    b.moved_by_call_ = true;
    stale_bounds_.push_back(&body);
  }
  if (b.pending_force_ != glm::vec3(0.0f)) {
    body.applyCentralForce(ToBt(b.pending_force_));
    body.activate();
    b.pending_force_ = glm::vec3(0.0f);
  }
  // Must follow the velocity write, which would otherwise replace the impulse's effect. An impulse
  // of 10 on a mass of 2 adds 5 to the speed at once; a kinematic body, with no inverse mass, is
  // unaffected.
  if (b.pending_impulse_ != glm::vec3(0.0f)) {
    body.applyCentralImpulse(ToBt(b.pending_impulse_));
    body.activate();
    b.pending_impulse_ = glm::vec3(0.0f);
  }
}

bool PhysicsWorld::PushPose(Rigidbody& b) {
  uint64_t stamp = PoseStamp(b.GetObject());
  if (stamp == b.pose_stamp_) return false;
  // Scale is built into the shapes and part offsets, so a new scale needs a rebuild, which also
  // records the new stamp.
  if (AbsScale(b.GetObject()) != b.built_scale_) {
    RebuildBody(b);  // added to the broadphase afresh
    return false;
  }
  b.pose_stamp_ = stamp;
  btTransform pose = ObjectPose(b.GetObject()) * ToBt(b.offset_position_, b.offset_rotation_);
  btRigidBody& body = *b.body_;
  body.setWorldTransform(pose);
  if (!b.built_kinematic_) {
    body.setInterpolationWorldTransform(pose);
    body.activate();
  }
  return true;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  for (Rigidbody* b : bodies_) {
    // The world's own setGravity skips these bodies because of their flag. Testing the built value
    // leaves a freshly toggled use_gravity to SyncBody, whose rebuild reads the new gravity_, as
    // does a body's first build.
    if (b->body_ && b->built_gravity_) {
      b->body_->setGravity(ToBt(gravity));
      b->body_->activate();
    }
  }
}

}  // namespace wh
