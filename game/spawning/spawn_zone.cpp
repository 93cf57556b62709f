/*
 * Fills the zone from the object pool when the player's collider enters and empties it on exit.
 * Entry draws points in a disc around the zone, drops a ray for the height, pops an object under a
 * random key and records it in objects_spawned; exit hands back what that list holds.
 * AttachToGround is separate and moves only the zone itself.
 */
#include "game/spawning/spawn_zone.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/core/mono_pull.h"
#include "game/player/player_controller.h"

namespace wh {

namespace {

// Looks for the controller on the object that carries the collider, so creatures and props
// crossing the zone are ignored.
bool IsPlayer(const Collider& other) { return other.GetObject().GetComponent<PlayerController>() != nullptr; }

}  // namespace

void SpawnZone::Describe(TypeBuilder<SpawnZone>& t) {
  t.Field("max_objects", &SpawnZone::max_objects)
      .Field("spawn_radius", &SpawnZone::spawn_radius)
      .Field("layer_mask", &SpawnZone::layer_mask)
      .Field("allowed_objects_keys", &SpawnZone::allowed_objects_keys)
      .Runtime("objects_spawned", &SpawnZone::objects_spawned)
      .Bind("AttachToGround", &SpawnZone::AttachToGround);
}

void SpawnZone::OnStart() {
  pull = MonoPull::Instance();
  objects_spawned.clear();
}

void SpawnZone::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other) || allowed_objects_keys.empty()) return;
  if (!pull) pull = MonoPull::Instance();
  PhysicsWorld* physics = GetEngine().GetSystem<PhysicsWorld>();
  Random& random = GetEngine().GetRandom();
  const glm::vec3 center = GetTransform().Position();
  for (int i = 0; i < max_objects; ++i) {
    const glm::vec2 p = random.InsideUnitCircle() * spawn_radius;
    glm::vec3 position(0.0f);
    if (physics) {
      // Starting 100 units up with a reach of 500, the ray covers ground from 100 above the zone's
      // position to 400 below it.
      auto hit = physics->Raycast(center + glm::vec3(p.x, _aux_height, p.y), glm::vec3(0, -1, 0), 500,
                                  static_cast<uint32_t>(layer_mask));
      if (hit) position = hit->point;
    }
    const std::string& key =
        allowed_objects_keys[random.Range(0, static_cast<int>(allowed_objects_keys.size()))];
    Object* obj = pull ? pull->Pop(key) : nullptr;
    // A failed pop is skipped without a retry, so an entry may place fewer than max_objects.
    if (!obj) continue;
    obj->GetTransform().SetPosition(position);
    objects_spawned.push_back(obj);
  }
}

void SpawnZone::OnTriggerExit(Collider& other) {
  if (!IsPlayer(other)) return;
  for (const Ref<Object>& obj : objects_spawned) {
    if (obj && pull) pull->Return(*obj);
  }
  // Emptied so that a later exit cannot return the same objects to the pool twice.
  objects_spawned.clear();
}

void SpawnZone::AttachToGround() {
  PhysicsWorld* physics = GetEngine().GetSystem<PhysicsWorld>();
  if (!physics) return;
  const glm::vec3 from = GetTransform().Position();
  const uint32_t mask = static_cast<uint32_t>(layer_mask);
  auto hit = physics->Raycast(from, glm::vec3(0, -1, 0), 3000, mask);
  // The upward ray is cast only when nothing lies below; if both miss, the zone stays where it is.
  if (!hit) hit = physics->Raycast(from, glm::vec3(0, 1, 0), 3000, mask);
  if (hit) GetTransform().SetPosition(hit->point);
}

}  // namespace wh
