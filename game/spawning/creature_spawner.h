// What both creature spawners of a level do: keep a population of pooled creatures in a ring around the
// player, place them on the spawn locations, start them, return them to the pool when the player is far
// away or they have been eaten, and re-raise their deaths and meals as the spawner's own events.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace wh {

class Food;
class MonoPull;
class NPCBehaviour;
class SpawnLocations;

class CreatureSpawner : public Component {
 public:
  // One pooled object this spawner has handled.
  struct NPCNode {
    std::string name;  // the object's name when the node was made
    Ref<Object> obj;
    std::string pull_key;
    bool inited = false;  // the spawner's subscriptions on the creature are in place
    Ref<NPCBehaviour> npc;

    glm::vec3 position() const;
    NPCBehaviour* NPC() const;
  };

  Event<NPCBehaviour*> OnDeath;  // a creature of this spawner died, or a death was reported to it
  Event<NPCBehaviour*> OnInit;   // a pooled object is handled for the first time
  Event<NPCBehaviour*> OnSpawn;  // a creature has been placed and started
  Event<NPCBehaviour*> OnEated;  // a placed creature was eaten and is back in the pool

  float max_spawn_radius = 0;       // units: outer radius of the spawn ring
  float min_spawn_radius = 0;       // units: inner radius
  float destroy_radius_sqr = 0;     // squared units: beyond it a placed creature goes back to the pool
  int max_objects = 0;              // population limit
  float respawn_cd = 0;             // seconds: the current wait between cycles, rewritten every cycle
  int default_layer_mask = 0;       // one spawn layer, used when the ring search fails
  std::string default_key = "Rat";  // pool key when a probe ray hits nothing
  Ref<SpawnLocations> SL;
  std::string key = "Wolf";  // pool key of the designer's test spawn

  static constexpr float _aux_height = 200;  // probe rays start this far above the player

  static void Describe(TypeBuilder<CreatureSpawner>& t);

  // Called once by the level controller after the pool is built.
  void Init();
  // Places and starts one creature of `key`; an empty key takes the spawn location's. Null when the pool
  // gave no object for the key.
  NPCBehaviour* Spawn(std::string key);
  // The nearest living creature of `key` (also one back in the pool), or a newly spawned one.
  NPCBehaviour* FindWithKey(std::string key);
  // Every handled creature of `key` that is not dead, in first-handled order.
  std::vector<NPCBehaviour*> GetNPCWithNeededKey(const std::string& key) const;
  bool isMinDistanceWithPlayer(NPCBehaviour* npc, const std::string& key) const;
  // The placed creatures in placement order. The list is rebuilt in place: valid until the next call.
  const std::vector<NPCBehaviour*>& GetSpawnedObjects();
  void ReturnInPull(NPCNode* node);
  void OnNPCDie(NPCBehaviour* sender);
  void OnNPCEaten(Food* sender);
  // Designer command: Spawn(key).
  void SpawnWithKey() { Spawn(key); }

  // For tools and tests.
  const std::vector<NPCNode*>& SpawnedNodes() const { return objects_spawned; }
  size_t HandledCount() const { return all_inited_npc.size(); }
  int SpawnedCount() const { return static_cast<int>(objects_spawned.size()); }

  void OnFrame() override;
  void OnDestroy() override;

 private:
  struct SpawnPoint {
    glm::vec3 position{0.0f};
    std::string key;
  };

  Routine cr_SpawnCD();
  SpawnPoint ChooseSpawnPoint();
  // The random point of `mask`'s boxes and a key from that layer's list (or `key` when given).
  SpawnPoint FromDefaultLayer(const std::string* key);
  NPCNode* NodeOf(const Object& obj);
  // The node of `obj`, made now with the spawner's subscriptions on its creature.
  std::unique_ptr<NPCNode> MakeNode(Object& obj, NPCBehaviour& npc, const std::string& pull_key);
  // Makes a pooled object ready for its first placing: node, subscriptions, animator loaded. False when it
  // is no creature.
  bool MakeReady(Object* obj, const std::string& pull_key);
  // A creature added to the pool under a key this spawner draws gets its node at once, whichever spawner
  // grew the pool: taking it later, also another spawner's spare, makes no node inside a frame.
  void OnPoolAdded(Object* obj, const std::string& pull_key);
  // Room in the node lists for every spare this spawner has a node for, so that placing them all grows
  // no list.
  void RoomForSpares();
  // Adds spare creatures of `pull_key` to the pool until `wanted` of them are free, each made ready. The
  // spawner keeps spares of every key it may draw from the start, and half a key's number more whenever it
  // takes the key's last free one: a population that shifts between kinds then takes spares instead of
  // copying templates while the game runs.
  void KeepSpares(const std::string& pull_key, size_t wanted);
  // At the start: for every key the spawn locations list, its objects placed in the pool made ready, and
  // spares for one and a half times its share of `max_objects`, and one more.
  void KeepSparesForPopulation();
  // Puts the spares made ready since the last call through one activation, with the physics world brought
  // up to date while they are active, and prepares their first placing: the Bullet bodies and shapes, the
  // room in the physics, life-cycle and scheduler tables, the routine frames. Their placing then allocates
  // nothing inside a frame. No creature is placed, started or told anything.
  void WarmSpares();

  Ref<MonoPull> pull;
  std::vector<NPCNode*> objects_spawned;  // nodes of all_inited_npc
  std::vector<std::unique_ptr<NPCNode>> all_inited_npc;
  // Nodes of spares never placed yet: not handled until their first placing.
  std::unordered_map<const Object*, std::unique_ptr<NPCNode>> spare_nodes;
  std::vector<Object*> unwarmed;        // spares made ready since the last WarmSpares
  std::vector<std::string> drawn_keys;  // the keys of the spawn locations' layers and the default key
  Ref<Object> player;
  std::vector<NPCBehaviour*> spawned_view;  // GetSpawnedObjects' answer, kept to reuse its storage
};

}  // namespace wh
