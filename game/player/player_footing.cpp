// The player's footing: how a walk step written to the transform meets the world. The step runs along the
// ground under the animal (so a slope is walked at the walking speed, neither into it nor off it), goes
// round narrow still obstacles such as trunks and slides along wide ones instead of pushing into them, and
// leaves the animal standing on the ground afterwards, still: no creep downhill, no slide after a landing.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/player/player_controller.h"

namespace wh {

namespace {

constexpr uint32_t kGroundMask = 1u << Layers::kGround;
constexpr uint32_t kObstacleMask = ~kGroundMask;
constexpr float kProbeAbove = 1.5f;      // the ground ray starts this far above the pivot
constexpr float kProbeBelow = 1.5f;      // and reaches this far below it
constexpr float kStickGap = 0.35f;       // a gap the animal steps down without falling (walking downhill)
constexpr float kLandGap = 0.06f;        // a falling animal this close to the ground has landed
constexpr float kSkin = 0.02f;           // kept between the body and an obstacle it walks up to
constexpr float kNarrowObstacle = 1.5f;  // obstacles this wide or less are walked round, not slid along

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

std::optional<PlayerController::Footing> PlayerController::FootingBelow() {
  PhysicsWorld* world = GetEngine().GetSystem<PhysicsWorld>();
  CapsuleCollider* shape = BodyShape();
  if (!world || !shape) return std::nullopt;
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  auto hit = world->Raycast(position() + up * kProbeAbove, -up, kProbeAbove + kProbeBelow, kGroundMask);
  if (!hit || hit->normal.y <= 0.0f) return std::nullopt;
  // The ground as a plane through the hit: the body's lowest point is one of its round ends.
  const CapsuleCollider::WorldSegment s = shape->Segment();
  const float gap =
      std::min(glm::dot(s.a - hit->point, hit->normal), glm::dot(s.b - hit->point, hit->normal)) - s.radius;
  return Footing{hit->normal, gap};
}

CapsuleCollider* PlayerController::BodyShape() {
  if (!body_shape_) body_shape_ = GetObject().GetComponent<CapsuleCollider>();
  return body_shape_.Get();
}

void PlayerController::Walk(float distance) {
  Rigidbody* body = rb();
  if (body && body->is_kinematic) body = nullptr;  // placed by whoever holds it, not by the ground
  const glm::vec3 forward = trans().Forward();     // level: the animal only ever turns about the vertical
  std::optional<Footing> footing = body ? FootingBelow() : std::nullopt;
  if (!body || !footing) {
    trans().Translate(forward * distance, Space::World);
    return;
  }
  if (airborne_ && body->velocity.y <= 0.0f && footing->gap <= kLandGap) airborne_ = false;
  const bool on_ground = !airborne_ && footing->gap <= kStickGap;

  glm::vec3 motion = forward * distance;
  if (on_ground) {
    // Along the slope under the animal: the same distance, tilted up or down with the ground.
    const glm::vec3 n = footing->normal;
    glm::vec3 along = forward - n * glm::dot(forward, n);
    if (glm::length(along) > 1e-4f) motion = glm::normalize(along) * distance;
  }
  MoveAroundObstacles(motion);

  if (!on_ground) return;
  // Back onto the ground: a step down a slope ends on it, a step up ends on it rather than inside it.
  if (std::optional<Footing> after = FootingBelow(); after && after->gap <= kStickGap) {
    trans().Translate({0.0f, -after->gap / after->normal.y, 0.0f}, Space::World);
  }
  // Standing, the ground holds the animal where it is: what is left of a jump or a push is spent.
  body->velocity = glm::vec3(0.0f);
}

void PlayerController::MoveAroundObstacles(glm::vec3 motion) {
  PhysicsWorld* world = GetEngine().GetSystem<PhysicsWorld>();
  CapsuleCollider* shape = BodyShape();
  for (int pass = 0; pass < 3; ++pass) {
    const float length = glm::length(motion);
    if (length < 1e-5f) return;
    std::optional<RaycastHit> hit =
        world && shape ? world->Sweep(*shape, motion, kObstacleMask) : std::nullopt;
    if (!hit) {
      trans().Translate(motion, Space::World);
      return;
    }
    const glm::vec3 direction = motion / length;
    const float go = std::max(hit->distance - kSkin, 0.0f);
    trans().Translate(direction * go, Space::World);
    const float left = length - go;
    glm::vec3 normal = Flat(hit->normal);
    if (glm::length(normal) < 1e-4f) return;  // a ledge or a roof: no way round on the ground
    normal = glm::normalize(normal);
    glm::vec3 slide = motion * (left / length);
    slide -= normal * glm::dot(slide, normal);
    const Aabb box = hit->collider->Bounds();
    const glm::vec3 size = box.max - box.min;
    if (std::min(size.x, size.z) <= kNarrowObstacle) {
      // Round a trunk at full pace, passing it on the side the animal already leans to (right when head-on).
      glm::vec3 side = glm::cross(normal, glm::vec3(0.0f, 1.0f, 0.0f));
      if (glm::dot(slide, side) < -1e-4f * left) side = -side;
      slide = glm::normalize(side) * left;
    }
    motion = slide;
  }
}

}  // namespace wh
