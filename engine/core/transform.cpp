/*
 * Stores each object's pose relative to its parent and derives the world pose on demand. The local
 * setters change a value, raise version_ and mark the world pose stale down the tree; a later
 * rebuild combines the parent's world pose with the local one. World-space setters convert into
 * the parent's space and end in the local setters, so staleness is handled in one place. Local +Z
 * is forward, and Euler angles are in degrees.
 */
#include "engine/core/transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"

namespace wh {
namespace {

// Wraps an angle into 0..360, as Euler readings are reported.
float Wrap360(float degrees) {
  // fmod keeps the sign, so -90 stays -90 and becomes 270 below. Results within 0.0005 of a full
  // turn read as 0, which hides rounding noise around zero.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  if (wrapped >= 359.9995f) wrapped = 0;
  return wrapped;
}

}  // namespace

Transform* Transform::Parent() const {
  Object* parent = owner_.Parent();
  return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  local_position_ = p;
  ++version_;
  MarkWorldStale();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  // Normalizing here keeps rounding errors from repeated turns from building up into a distorted
  // matrix.
  local_rotation_ = glm::normalize(q);
  ++version_;
  MarkWorldStale();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  local_scale_ = s;
  ++version_;
  MarkWorldStale();
}

void Transform::MarkWorldStale() {
  // Rebuilding a child also brings its parent up to date, so nothing below a stale transform is
  // fresh and the walk can end. The watcher is therefore told once per rebuild, not once per
  // change.
  if (world_stale_) return;
  world_stale_ = true;
  if (watcher_) watcher_->WorldPoseStale(*this);
  if (!fresh_below_) return;  // nothing below was rebuilt since the last walk: all of it is stale still
  fresh_below_ = false;
  // The children lie apart in memory: ask for them all before the first is read.
  for (auto& child : owner_.Children()) __builtin_prefetch(&child->GetTransform().world_stale_);
  for (auto& child : owner_.Children()) child->GetTransform().MarkWorldStale();
}

void Transform::RebuildWorld() const {
  static uint64_t next_world_version = 0;
  // translate * rotate * scale, written out: the rotation's columns scaled, the position as the last column.
  glm::mat4 local = glm::mat4_cast(local_rotation_);
  local[0] *= local_scale_.x;
  local[1] *= local_scale_.y;
  local[2] *= local_scale_.z;
  local[3] = glm::vec4(local_position_, 1.0f);
  if (const Transform* parent = Parent()) {
    // Tells the parent's next MarkWorldStale to walk down again; without it this child would keep
    // an outdated pose.
    parent->fresh_below_ = true;
    world_ = parent->LocalToWorld() * local;
    world_rotation_ = parent->Rotation() * local_rotation_;
    // Multiplies axis by axis and ignores the child's rotation. Under a parent scaled (2, 1, 1),
    // an unscaled child turned 90 degrees about Z reports (2, 1, 1), though in the matrix it is
    // its y axis that has length 2.
    world_scale_ = parent->LossyScale() * local_scale_;
  } else {
    world_ = local;
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  }
  world_stale_ = false;
  inverse_stale_ = true;
  // One counter serves all transforms, so two rebuilds do not share a number even on different
  // objects.
  world_version_ = ++next_world_version;
}

const glm::mat4& Transform::WorldToLocal() const {
  // Has to come before the test, because a rebuild is what marks the inverse stale.
  const glm::mat4& world = LocalToWorld();
  if (inverse_stale_) {
    inverse_ = glm::inverse(world);
    inverse_stale_ = false;
  }
  return inverse_;
}

void Transform::SetPosition(const glm::vec3& p) {
  const Transform* parent = Parent();
  SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  const Transform* parent = Parent();
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  // In Self space the delta is turned but not scaled, so its length stays in world units.
  SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's. The
// axis must not be zero, since it is normalized.
void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    SetLocalRotation(local_rotation_ * turn);
  } else {
    SetRotation(turn * Rotation());
  }
}

void Transform::Rotate(const glm::vec3& euler_degrees, Space space) {
  glm::quat turn = FromEuler(euler_degrees);
  if (space == Space::Self) {
    SetLocalRotation(local_rotation_ * turn);
  } else {
    SetRotation(turn * Rotation());
  }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 forward = target - Position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (glm::dot(forward, forward) < 1e-12f) return;
  forward = glm::normalize(forward);
  glm::vec3 right = glm::cross(up, forward);
  // With up parallel to forward the cross product vanishes, so world Z replaces up. Looking along
  // +Y with up +Y gives right (-1, 0, 0) and true up (0, 0, 1).
  if (glm::dot(right, right) < 1e-12f) right = glm::cross(glm::vec3(0, 0, 1), forward);
  right = glm::normalize(right);
  glm::vec3 true_up = glm::cross(forward, right);
  SetRotation(glm::quat_cast(glm::mat3(right, true_up, forward)));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

int Transform::SiblingIndex() const { return owner_.SiblingIndex(); }

void Transform::SetSiblingIndex(int index) { owner_.SetSiblingIndex(index); }

// The rightmost factor acts first: roll about Z, then pitch about X, then yaw about Y.
glm::quat Transform::FromEuler(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
  // Inverse of yaw * pitch * roll: read the rotation matrix R = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row].
  float sin_pitch = -m[2][1];
  // Rounding can push the value just past 1, where asin returns NaN.
  sin_pitch = glm::clamp(sin_pitch, -1.0f, 1.0f);
  float pitch = std::asin(sin_pitch);
  float yaw, roll;
  if (std::abs(sin_pitch) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold roll into yaw
    // At pitch 90 the matrix holds just yaw minus roll: pitch 90, yaw 50, roll 20 reads back as
    // 90, 30, 0.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  }
  return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

}  // namespace wh
