// A trigger volume that fills itself with pooled objects each time the player walks in, and gives them all
// back when the player walks out. The objects are placed, not started.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class MonoPull;

class SpawnZone : public Component {
 public:
  int max_objects = 0;     // placed at each entry
  float spawn_radius = 0;  // units around the zone's position
  int layer_mask = 0;      // what the placing rays can hit (the ground)
  std::vector<std::string> allowed_objects_keys;

  static constexpr float _aux_height = 100;  // placing rays start this far above the zone

  static void Describe(TypeBuilder<SpawnZone>& t);

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  // Designer command: moves the zone onto the ground below it (or above it).
  void AttachToGround();

  const std::vector<Ref<Object>>& Spawned() const { return objects_spawned; }

 private:
  Ref<MonoPull> pull;
  std::vector<Ref<Object>> objects_spawned;
};

}  // namespace wh
