#include "game/player/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_world.h"

namespace wh {

namespace {

constexpr uint32_t kGroundMask = 1u << Layers::kGround;

// The share of a gap closed in `dt` by something that closes most of it in `lag` seconds.
float Follow(float dt, float lag) { return lag > 0 ? 1.0f - std::exp(-dt * 3.0f / lag) : 1.0f; }

// The model drawn for a collider's object: on the object, or on the object it is part of.
ModelRenderer* DrawnBy(const Object& object) {
  if (ModelRenderer* renderer = object.GetComponent<ModelRenderer>()) return renderer;
  return object.Parent() ? object.Parent()->GetComponent<ModelRenderer>() : nullptr;
}

float Yaw(const Transform& t) {
  const glm::vec3 f = t.Forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

void FollowCamera::Describe(TypeBuilder<FollowCamera>& t) {
  t.Field("player", &FollowCamera::player)
      .Field("viewpoint", &FollowCamera::viewpoint)
      .Field("look_at", &FollowCamera::look_at)
      .Field("turn_lag", &FollowCamera::turn_lag)
      .Field("height_lag", &FollowCamera::height_lag)
      .Field("return_lag", &FollowCamera::return_lag)
      .Field("clear_radius", &FollowCamera::clear_radius)
      .Field("nearest", &FollowCamera::nearest)
      .Field("occluder_alpha", &FollowCamera::occluder_alpha)
      .Field("fade_time", &FollowCamera::fade_time);
}

void FollowCamera::OnAfterFrame() {
  if (!player || !viewpoint || !look_at) return;
  const Transform& animal = player->GetTransform();
  const float dt = GetEngine().GetTime().delta_time;
  PhysicsWorld* world = GetEngine().GetSystem<PhysicsWorld>();

  // The ground under the animal: where it stands, or below it in a jump.
  float ground = animal.Position().y;
  if (world) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    if (auto hit = world->Raycast(animal.Position() + up * 0.5f, -up, 50.0f, kGroundMask))
      ground = hit->point.y;
  }
  const float yaw = Yaw(animal);
  if (!placed_) {
    yaw_ = yaw;
    ground_y_ = ground;
  } else {
    const float turn = std::remainder(yaw - yaw_, 360.0f);
    yaw_ += turn * Follow(dt, turn_lag);
    // Coming down onto lower ground follows; the animal rising in a jump does not lift the view.
    ground_y_ += (std::min(ground, animal.Position().y) - ground_y_) * Follow(dt, height_lag);
  }

  // The viewpoint and the look point as the animal carries them, turned by the camera's own yaw.
  const glm::vec3 scale = animal.LossyScale();
  const glm::quat turn = glm::angleAxis(glm::radians(yaw_), glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::vec3 base(animal.Position().x, ground_y_, animal.Position().z);
  const glm::vec3 eye = base + turn * (viewpoint->GetTransform().LocalPosition() * scale);
  const glm::vec3 target = base + turn * (look_at->GetTransform().LocalPosition() * scale);

  const float wanted = glm::distance(eye, target);
  const float clear = std::max(std::min(ClearDistance(target, eye), wanted), std::min(nearest, wanted));
  if (!placed_ || clear < distance_) {
    distance_ = clear;  // in at once: the animal is never hidden
  } else {
    distance_ += (clear - distance_) * Follow(dt, return_lag);
  }
  placed_ = true;

  Fade(dt);

  Transform& camera = GetTransform();
  camera.SetPosition(target + (wanted > 0 ? (eye - target) / wanted : glm::vec3(0.0f)) * distance_);
  camera.LookAt(target);
}

float FollowCamera::ClearDistance(const glm::vec3& from, const glm::vec3& to) {
  faded_.reserve(kMaxFaded);
  hits_.reserve(kSweepRoom);  // once: a view that crosses a thicket later then grows nothing in its frame
  for (Faded& f : faded_) f.in_view = false;
  PhysicsWorld* world = GetEngine().GetSystem<PhysicsWorld>();
  const glm::vec3 path = to - from;
  const float length = glm::length(path);
  if (!world || length <= 0) return length;
  float clear = length;
  // The ground: a slope rising behind the animal.
  if (auto hit = world->Raycast(from, path, length, kGroundMask))
    clear = std::min(clear, hit->distance - 0.3f);
  // Trunks, rocks and walls, with room for the crowns and the camera's own near plane: what is drawn
  // fades, the rest holds the camera in front of it.
  world->SweepSphereAll(from, clear_radius, path * (std::max(clear, 0.0f) / length), hits_, ~kGroundMask);
  for (const RaycastHit& hit : hits_) {
    if (!DrawnBy(*hit.object)) clear = std::min(clear, hit.distance);
  }
  for (const RaycastHit& hit : hits_) {
    ModelRenderer* renderer = DrawnBy(*hit.object);
    if (renderer && hit.distance < clear) MarkInView(*renderer);
  }
  return std::max(clear, 0.0f);
}

void FollowCamera::MarkInView(ModelRenderer& renderer) {
  for (Faded& f : faded_) {
    if (f.renderer.Get() == &renderer) {
      f.in_view = true;
      return;
    }
  }
  if (faded_.size() < kMaxFaded) faded_.push_back({&renderer, true});
}

void FollowCamera::Fade(float dt) {
  const float step = fade_time > 0 ? dt * (1.0f - occluder_alpha) / fade_time : 1.0f;
  for (size_t i = 0; i < faded_.size();) {
    ModelRenderer* renderer = faded_[i].renderer.Get();
    if (renderer) {
      const float goal = faded_[i].in_view ? occluder_alpha : 1.0f;
      renderer->fade = renderer->fade > goal ? std::max(goal, renderer->fade - step)
                                             : std::min(goal, renderer->fade + step);
    }
    if (!renderer || (!faded_[i].in_view && renderer->fade >= 1.0f)) {
      faded_[i] = faded_.back();
      faded_.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace wh
