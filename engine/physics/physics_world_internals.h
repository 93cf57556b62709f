// Helpers shared by the physics world's source files (physics_world*.cpp); not for use elsewhere.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/prefetch.h"
#include "engine/physics/built_surface.h"
#include "engine/physics/bullet_math.h"

namespace wh::physics_internals {

// Which of ours a Bullet object's user pointer is.
constexpr int kBodyTag = 1;
constexpr int kColliderTag = 2;

// Changes whenever the world pose of `object` may have changed (its transform's or a parent's written, or
// a new parent): how game code's moves are noticed without hooks in the core.
inline uint64_t PoseStamp(const Object& object) { return object.GetTransform().WorldVersion(); }

// Changes whenever a transform on the way from `object` up to (not including) `body` is written, and when
// that chain of parents itself changes: a part's pose against the body it belongs to.
inline uint64_t PoseStampInBody(const Object& object, const Object& body) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const Object* o = &object; o && o != &body; o = o->Parent()) {
    h = (h ^ o->GetTransform().Version()) * 0x100000001b3ull;
    h = (h ^ reinterpret_cast<uintptr_t>(o)) * 0x100000001b3ull;
  }
  return h;
}

// Gives a Bullet object a collider's surface when it differs from what the object was last given: checked at
// every step, so edits need no tracking, and a still object's memory is not written each time.
inline void ApplySurface(btCollisionObject& object, float friction, float restitution, BuiltSurface& built) {
  if (friction == built.friction && restitution == built.restitution) return;
  object.setFriction(std::max(friction, 0.0f));
  object.setRestitution(std::clamp(restitution, 0.0f, 1.0f));
  built = {friction, restitution};
}

inline glm::vec3 AbsScale(const Object& object) { return glm::abs(object.GetTransform().LossyScale()); }

inline btTransform ObjectPose(const Object& object) {
  const Transform& t = object.GetTransform();
  return ToBt(t.Position(), t.Rotation());
}

}  // namespace wh::physics_internals
