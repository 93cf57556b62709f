/*
 * Answers where creatures may appear from two lazily built maps, both keyed by layer mask.
 * DictBounds walks the layer objects and their box objects once, filling the map for random
 * positions and the grid for probe rays, and every reader goes through it or DictKeys first.
 * GetRandomPosition takes a mask, while ContainsLayer and KeysOfLayer take a layer number and
 * convert it.
 */
#include "game/spawning/spawn_locations.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"

namespace wh {

void SpawnLocations::Describe(TypeBuilder<SpawnLocations>& t) {
  t.Field("Keys", &SpawnLocations::Keys)
      .Bind("ContainsLayer", &SpawnLocations::ContainsLayer)
      .Bind("GetRandomPosition", &SpawnLocations::GetRandomPosition);
}

const std::map<int, std::vector<Aabb>>& SpawnLocations::DictBounds() {
  // A second walk would append every box to dictBounds again and, with the colliders now off,
  // leave the grid empty.
  if (bounds_built) return dictBounds;
  bounds_built = true;
  std::vector<SpawnBoxGrid::Box> all;
  for (const auto& layer_object : GetObject().Children()) {
    // Layer 3 gets the key 8. The entry is created even when the layer object has no boxes, hence
    // the empty check in GetRandomPosition.
    std::vector<Aabb>& layer_boxes = dictBounds[static_cast<int>(1u << (layer_object->Layer() % 32))];
    for (const auto& box_object : layer_object->Children()) {
      for (BoxCollider* box : box_object->GetComponents<BoxCollider>()) {
        layer_boxes.push_back(box->Bounds());
        // A box that is already off still serves random positions, since it was added to
        // layer_boxes above.
        if (!box->IsActiveAndEnabled()) continue;  // no ray met it: none meets it on the grid either
        all.push_back({box->Bounds(), box_object->Layer()});
        box->SetEnabled(false);  // out of the physics world: every creature crossing it cost a trigger pair
      }
    }
  }
  boxes.Build(std::move(all));
  return dictBounds;
}

const std::map<int, std::vector<std::string>>& SpawnLocations::DictKeys() {
  if (keys_built) return dictKeys;
  keys_built = true;
  // emplace keeps the first row when two rows carry the same mask.
  for (const SpawnedLayers& row : Keys) dictKeys.emplace(row.layer, row.Keys);
  return dictKeys;
}

glm::vec3 SpawnLocations::GetRandomPosition(int layer) {
  auto it = DictBounds().find(layer);
  if (it == dictBounds.end() || it->second.empty()) return glm::vec3(0.0f);
  const std::vector<Aabb>& boxes = it->second;
  return GetRandomPositionInBounds(boxes[GetEngine().GetRandom().Range(0, static_cast<int>(boxes.size()))]);
}

glm::vec3 SpawnLocations::GetRandomPositionInBounds(const Aabb& bounds) {
  Random& random = GetEngine().GetRandom();
  const float x = random.Range(bounds.min.x, bounds.max.x);
  const float y = random.Range(bounds.min.y, bounds.max.y);
  const float z = random.Range(bounds.min.z, bounds.max.z);
  return {x, y, z};
}

bool SpawnLocations::ContainsLayer(int Layer) const {
  const int mask = static_cast<int>(1u << (static_cast<unsigned>(Layer) % 32));
  for (const SpawnedLayers& row : Keys) {
    if (row.layer == mask) return true;
  }
  return false;
}

const std::vector<std::string>* SpawnLocations::KeysOfLayer(int Layer) {
  auto it = DictKeys().find(static_cast<int>(1u << (static_cast<unsigned>(Layer) % 32)));
  // The pointer leads into dictKeys, which is not changed after its one build.
  return it == dictKeys.end() ? nullptr : &it->second;
}

const SpawnBoxGrid::Box* SpawnLocations::BoxBelow(const glm::vec3& origin, float reach) {
  // Called for its side effect: the first probe builds the grid.
  DictBounds();
  return boxes.FirstBelow(origin, reach);
}

}  // namespace wh
