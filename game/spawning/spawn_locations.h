// Where the level's creatures may appear: the spawn table (which pool keys on which layer) and the spawn
// boxes, one child of this object per spawn layer, placed on that layer, with one box collider child per
// box. Both maps are built once, on first use. The boxes are only marks: when they are taken their colliders
// are switched off, so they cost the physics world nothing, and the spawner's probe rays meet them here.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/physics/aabb.h"
#include "game/spawning/spawn_box_grid.h"
#include "game/spawning/spawned_layers.h"

namespace wh {

class SpawnLocations : public Component {
 public:
  std::vector<SpawnedLayers> Keys;  // the spawn table

  static void Describe(TypeBuilder<SpawnLocations>& t);

  // Spawn boxes and pool keys by layer mask.
  const std::map<int, std::vector<Aabb>>& DictBounds();
  const std::map<int, std::vector<std::string>>& DictKeys();
  // A random point of a random box of the layer `layer` (a mask); the origin for a layer without boxes.
  glm::vec3 GetRandomPosition(int layer);
  glm::vec3 GetRandomPositionInBounds(const Aabb& bounds);
  // Whether some row's mask is exactly the one layer `Layer` (taken modulo 32).
  bool ContainsLayer(int Layer) const;
  // The key list of the layer `Layer`, or null.
  const std::vector<std::string>* KeysOfLayer(int Layer);
  // The spawn box whose top a ray straight down from `origin` meets first within `reach`, or null.
  const SpawnBoxGrid::Box* BoxBelow(const glm::vec3& origin, float reach);

 private:
  bool bounds_built = false, keys_built = false;
  std::map<int, std::vector<Aabb>> dictBounds;
  SpawnBoxGrid boxes;  // the boxes of dictBounds, for the probe rays
  std::map<int, std::vector<std::string>> dictKeys;
};

}  // namespace wh
