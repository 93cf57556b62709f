/*
 * Runs a repeating cycle that returns far creatures to the pool and then, while fewer than
 * max_objects are placed, places one more near the player. Spawn does each placing: it chooses a
 * point and a key, pops an object from the pool, finds or makes its node and starts the creature.
 * A node is owned by spare_nodes until its first placing and by all_inited_npc from then on, while
 * objects_spawned only points at those placed now. Init has to run first, since it sets the pool
 * and the player the rest relies on.
 */
#include "game/spawning/creature_spawner.h"

#include <algorithm>
#include <glm/gtx/norm.hpp>
#include <limits>
#include <map>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/core/main_conroller.h"
#include "game/core/mono_pull.h"
#include "game/creatures/npc_behaviour.h"
#include "game/player/player_controller.h"
#include "game/spawning/spawn_locations.h"

namespace wh {

namespace {

constexpr int kDraws = 100;         // ring draws before falling back to the default layer
constexpr float kRayLength = 2000;  // probe rays straight down

// A key listed twice is drawn twice as often as one listed once. The empty string is static
// because the result is a reference that must outlive the call.
const std::string& PickKey(Random& random, const std::vector<std::string>* keys) {
  static const std::string none;
  if (!keys || keys->empty()) return none;
  return (*keys)[random.Range(0, static_cast<int>(keys->size()))];
}

}  // namespace

// With the object gone the node counts as standing at the world origin, and cr_SpawnCD measures
// its distance from there.
glm::vec3 CreatureSpawner::NPCNode::position() const {
  return obj ? obj->GetTransform().Position() : glm::vec3(0.0f);
}

NPCBehaviour* CreatureSpawner::NPCNode::NPC() const { return npc.Get(); }

void CreatureSpawner::Describe(TypeBuilder<CreatureSpawner>& t) {
  t.Field("max_spawn_radius", &CreatureSpawner::max_spawn_radius)
      .Field("min_spawn_radius", &CreatureSpawner::min_spawn_radius)
      .Field("destroy_radius_sqr", &CreatureSpawner::destroy_radius_sqr)
      .Field("max_objects", &CreatureSpawner::max_objects)
      .Field("respawn_cd", &CreatureSpawner::respawn_cd)
      .Field("default_layer_mask", &CreatureSpawner::default_layer_mask)
      .Field("default_key", &CreatureSpawner::default_key)
      .Field("SL", &CreatureSpawner::SL)
      .Field("key", &CreatureSpawner::key)
      .Runtime("pull", &CreatureSpawner::pull)
      .Runtime("player", &CreatureSpawner::player)
      .Bind("Init", &CreatureSpawner::Init)
      .Bind("Spawn", &CreatureSpawner::Spawn)
      .Bind("FindWithKey", &CreatureSpawner::FindWithKey)
      .Bind("SpawnWithKey", &CreatureSpawner::SpawnWithKey)
      .Bind("SpawnedCount", &CreatureSpawner::SpawnedCount)
      .Bind("GetSpawnedObjects", &CreatureSpawner::GetSpawnedObjects)
      .Bind("GetNPCWithNeededKey", &CreatureSpawner::GetNPCWithNeededKey)
      .Bind("isMinDistanceWithPlayer", &CreatureSpawner::isMinDistanceWithPlayer)
      .Bind("OnNPCDie", &CreatureSpawner::OnNPCDie);
}

// The pool is set first because KeepSparesForPopulation reads it. Without a player the cycle keeps
// waiting and places nothing.
void CreatureSpawner::Init() {
  objects_spawned.clear();
  all_inited_npc.clear();
  spare_nodes.clear();
  pull = MonoPull::Instance();
  if (pull) {
    pull->OnAdded.UnsubscribeAll(this);  // one subscription, also when started again
    pull->OnAdded.Subscribe(this, &CreatureSpawner::OnPoolAdded);
  }
  KeepSparesForPopulation();
  MainConroller* level = MainConroller::Instance();
  player = level && level->player ? &level->player->GetObject() : nullptr;
  StopRoutine("cr_SpawnCD");  // one cycle, also when started again
  StartRoutine("cr_SpawnCD", cr_SpawnCD());
}

Routine CreatureSpawner::cr_SpawnCD() {
  for (;;) {
    // The wait in seconds is the filled share of the population: 5 of 20 gives 0.25, a full one 1,
    // so an emptier level refills faster. A limit of 0 or less gives 1 without dividing.
    respawn_cd =
        max_objects > 0 ? static_cast<float>(objects_spawned.size()) / static_cast<float>(max_objects) : 1.0f;
    co_await WaitSeconds{respawn_cd};
    if (!player) continue;
    const glm::vec3 center = player->GetTransform().Position();
    for (size_t i = 0; i < objects_spawned.size();) {
      NPCNode* node = objects_spawned[i];
      NPCBehaviour* npc = node->NPC();
      // Both sides are squared: a destroy_radius_sqr of 10000 means 100 units.
      if (glm::distance2(node->position(), center) > destroy_radius_sqr && !(npc && npc->dontDestroy)) {
        ReturnInPull(node);  // removes entry i: the next one moves into its place
      } else {
        ++i;
      }
    }
    if (static_cast<int>(objects_spawned.size()) < max_objects) Spawn("");
  }
}

// Without SL the point stays at the origin with an empty key; a layer that has no key list also
// leaves the key empty.
CreatureSpawner::SpawnPoint CreatureSpawner::FromDefaultLayer(const std::string* key) {
  SpawnPoint point;
  if (!SL) return point;
  Random& random = GetEngine().GetRandom();
  if (key) {
    point.key = *key;
  } else {
    auto it = SL->DictKeys().find(default_layer_mask);
    point.key = PickKey(random, it == SL->DictKeys().end() ? nullptr : &it->second);
  }
  point.position = SL->GetRandomPosition(default_layer_mask);
  return point;
}

// The ring limits where the probe falls, not the result: the position is drawn anew inside the
// bounds of what was met, so a large box can give a point outside the ring.
CreatureSpawner::SpawnPoint CreatureSpawner::ChooseSpawnPoint() {
  PhysicsWorld* physics = GetEngine().GetSystem<PhysicsWorld>();
  if (!physics || !player || !SL) return FromDefaultLayer(nullptr);
  Random& random = GetEngine().GetRandom();
  const glm::vec3 center = player->GetTransform().Position();
  const float min_sqr = min_spawn_radius * min_spawn_radius;
  SL->DictBounds();  // takes the spawn boxes out of the physics world before the first probe
  for (int count = kDraws; --count > 0;) {
    const glm::vec2 p = random.InsideUnitCircle() * max_spawn_radius;
    // Squared lengths again: with a min_spawn_radius of 30, the offset (18, 24) gives 900 and is
    // rejected. A rejected draw still uses up a pass of the loop.
    if (glm::dot(p, p) <= min_sqr) continue;
    const glm::vec3 from = center + glm::vec3(p.x, _aux_height, p.y);
    // Starting 200 above the player, the ray of 2000 ends 1800 below the player's height.
    auto hit = physics->Raycast(from, glm::vec3(0, -1, 0), kRayLength);
    // The spawn boxes are no physics objects: the ray meets one when its top comes before what it hit.
    const SpawnBoxGrid::Box* box = SL->BoxBelow(from, hit ? hit->distance : kRayLength);
    if (!hit && !box) return FromDefaultLayer(&default_key);
    const int layer = box ? box->layer : hit->object->Layer();
    if (!SL->ContainsLayer(layer)) continue;
    SpawnPoint point;
    point.key = PickKey(random, SL->KeysOfLayer(layer));
    point.position = SL->GetRandomPositionInBounds(box ? box->bounds : hit->collider->Bounds());
    return point;
  }
  return FromDefaultLayer(nullptr);
}

// A requested key replaces only the location's key, never its position. pull_key refers to a local
// string, so it stays valid while event listeners run.
NPCBehaviour* CreatureSpawner::Spawn(std::string requested) {
  SpawnPoint point = ChooseSpawnPoint();
  const std::string& pull_key = requested.empty() ? point.key : requested;
  Object* obj = pull ? pull->Pop(pull_key) : nullptr;
  NPCBehaviour* npc = obj ? obj->GetComponent<NPCBehaviour>() : nullptr;
  if (!npc) {
    // The pool has no group of that name, or its objects are no creatures.
    Log::Info("{}", pull_key);
    if (obj) pull->Return(*obj, pull_key);
    return nullptr;
  }
  obj->GetTransform().SetPosition(point.position);
  npc->SetY(npc->y() + npc->bounds().Extents().y);

  // An object handled before keeps its node, a spare's node moves over from spare_nodes, and an
  // unknown object gets a new one. The last two cases raise OnInit, when the creature is not yet
  // in objects_spawned.
  NPCNode* node = NodeOf(*obj);
  if (!node) {
    auto spare = spare_nodes.find(obj);
    std::unique_ptr<NPCNode> made;
    if (spare != spare_nodes.end()) {
      made = std::move(spare->second);
      made->pull_key = pull_key;
      spare_nodes.erase(spare);
    } else {
      made = MakeNode(*obj, *npc, pull_key);
    }
    node = made.get();
    // The vector owns its nodes through pointers, so growing it moves no node and the raw pointers
    // in objects_spawned stay valid.
    all_inited_npc.push_back(std::move(made));
    OnInit.Raise(npc);
  }
  // Listed before npc->Init, so that OnNPCEaten can find the node from then on.
  objects_spawned.push_back(node);
  if (pull->FreeCount(pull_key) == 0) {
    // Half the key's entries, but at least 2: 10 entries ask for 5 free ones, 3 entries for 2.
    KeepSpares(pull_key, std::max<size_t>(2, pull->Entries(pull_key)->size() / 2));
    WarmSpares();
  }
  npc->Init();
  OnSpawn.Raise(npc);
  return npc;
}

// Each node brings its own subscriptions, so an object should get one node only. They stay in
// place while the object goes in and out of the pool.
std::unique_ptr<CreatureSpawner::NPCNode> CreatureSpawner::MakeNode(Object& obj, NPCBehaviour& npc,
                                                                    const std::string& pull_key) {
  auto node = std::make_unique<NPCNode>();
  node->name = obj.Name();
  node->obj = &obj;
  node->pull_key = pull_key;
  node->npc = &npc;
  npc.OnDeath.Subscribe(this, &CreatureSpawner::OnNPCDie);
  npc.OnEat.Subscribe(this, &CreatureSpawner::OnNPCEaten);
  node->inited = true;
  return node;
}

void CreatureSpawner::KeepSparesForPopulation() {
  // A key's share of the population is taken as its share of the layers' lists; the default key has one
  // place at least.
  std::map<std::string, int> places;
  int total = 0;
  if (SL) {
    for (const SpawnedLayers& layer : SL->Keys) {
      for (const std::string& pull_key : layer.Keys) ++places[pull_key], ++total;
    }
  }
  // This also keeps total above 0 for the division below.
  if (places[default_key] == 0) ++places[default_key], ++total;
  const int population = std::max(max_objects, 0);
  // Filled before the pool is extended, because OnPoolAdded ignores keys missing from this list.
  drawn_keys.clear();
  for (const auto& [pull_key, count] : places) drawn_keys.push_back(pull_key);
  for (const auto& [pull_key, count] : places) {
    const std::vector<MonoPull::PullNode>* entries = pull ? pull->Entries(pull_key) : nullptr;
    if (!entries) continue;
    for (const MonoPull::PullNode& entry : *entries) {  // the objects placed in the pool in advance
      if (!entry.active && entry.obj && !spare_nodes.contains(entry.obj.Get())) {
        MakeReady(entry.obj.Get(), pull_key);
      }
    }
    // With a population of 10 and the lists Wolf, Wolf, Rat, total is 3: Wolf gets 65 / 6 = 10 and
    // Rat 35 / 6 = 5. The extra one makes Rat 6, while Wolf stays at 10, the population being the
    // upper limit.
    const int share = (3 * population * count + 2 * total - 1) / (2 * total);  // one and a half, rounded up
    KeepSpares(pull_key, static_cast<size_t>(std::min(population, share + 1)));
  }
  WarmSpares();
}

// OnPoolAdded may have made the node already while the pool grew, hence the check; the object is
// queued for warming either way.
bool CreatureSpawner::MakeReady(Object* obj, const std::string& pull_key) {
  NPCBehaviour* npc = obj ? obj->GetComponent<NPCBehaviour>() : nullptr;
  if (!npc) return false;
  if (Animator* animator = obj->GetComponentInChildren<Animator>(true)) animator->Controller();  // loads it
  if (!spare_nodes.contains(obj)) spare_nodes.emplace(obj, MakeNode(*obj, *npc, pull_key));
  unwarmed.push_back(obj);
  return true;
}

void CreatureSpawner::OnPoolAdded(Object* obj, const std::string& pull_key) {
  if (!obj || spare_nodes.contains(obj)) return;
  if (std::find(drawn_keys.begin(), drawn_keys.end(), pull_key) == drawn_keys.end()) return;
  NPCBehaviour* npc = obj->GetComponent<NPCBehaviour>();
  if (!npc) return;
  spare_nodes.emplace(obj, MakeNode(*obj, *npc, pull_key));
  RoomForSpares();
}

// Grows at least twofold, so that adding spares one by one does not reallocate each time: a
// capacity of 32 with 33 needed becomes 64.
void CreatureSpawner::RoomForSpares() {
  const size_t needed = all_inited_npc.size() + spare_nodes.size();
  if (all_inited_npc.capacity() < needed)
    all_inited_npc.reserve(std::max(needed, 2 * all_inited_npc.capacity()));
  objects_spawned.reserve(all_inited_npc.capacity());
}

// All spares are activated together so that a single Sync covers them, then switched off again
// before their first placing is prepared. The collected frames are counted to reserve scheduler
// room.
void CreatureSpawner::WarmSpares() {
  std::vector<Object*> woken;
  for (Object* obj : unwarmed) {
    // An active object is in use, and the second loop would switch it off.
    if (obj->ActiveSelf()) continue;
    obj->SetActive(true);
    woken.push_back(obj);
  }
  if (PhysicsWorld* physics = GetEngine().GetSystem<PhysicsWorld>()) physics->Sync();
  std::vector<Routine> frames;
  for (Object* obj : woken) {
    obj->SetActive(false);
    if (auto* npc = obj->GetComponent<NPCBehaviour>()) npc->PrepareFirstPlacing(frames);
  }
  GetEngine().GetScheduler().Reserve(frames.size());
  unwarmed.clear();
}

// The loop also ends when an added object is missing or no creature; otherwise the free count
// might never reach the wanted number.
void CreatureSpawner::KeepSpares(const std::string& pull_key, size_t wanted) {
  if (!pull || !pull->Get(pull_key)) return;
  while (pull->FreeCount(pull_key) < wanted) {
    MonoPull::PullNode* entry = pull->Extend(pull_key);
    if (!MakeReady(entry ? entry->obj.Get() : nullptr, pull_key)) break;
  }
  RoomForSpares();
}

CreatureSpawner::NPCNode* CreatureSpawner::NodeOf(const Object& obj) {
  for (const auto& node : all_inited_npc) {
    if (node->obj.Get() == &obj) return node.get();
  }
  return nullptr;
}

std::vector<NPCBehaviour*> CreatureSpawner::GetNPCWithNeededKey(const std::string& wanted) const {
  std::vector<NPCBehaviour*> out;
  for (const auto& node : all_inited_npc) {
    NPCBehaviour* npc = node->NPC();
    if (npc && node->pull_key == wanted && !npc->Dead()) out.push_back(npc);
  }
  return out;
}

// Exact comparison works because both sides compute the same distance from the same positions.
// Equally near creatures all pass.
bool CreatureSpawner::isMinDistanceWithPlayer(NPCBehaviour* npc, const std::string& wanted) const {
  if (!npc || !player) return false;
  const glm::vec3 center = player->GetTransform().Position();
  const std::vector<NPCBehaviour*> candidates = GetNPCWithNeededKey(wanted);
  float nearest = candidates.empty() ? 0.0f : std::numeric_limits<float>::max();
  for (NPCBehaviour* c : candidates) nearest = std::min(nearest, glm::distance(c->position(), center));
  return glm::distance(npc->position(), center) == nearest;
}

// Without a player no candidate passes the distance test, so a new creature is spawned. Among
// equally near ones the first handled wins.
NPCBehaviour* CreatureSpawner::FindWithKey(std::string wanted) {
  for (NPCBehaviour* npc : GetNPCWithNeededKey(wanted)) {
    if (isMinDistanceWithPlayer(npc, wanted)) return npc;
  }
  return Spawn(wanted);
}

const std::vector<NPCBehaviour*>& CreatureSpawner::GetSpawnedObjects() {
  spawned_view.clear();
  for (NPCNode* node : objects_spawned) spawned_view.push_back(node->NPC());
  return spawned_view;
}

// The node stays in all_inited_npc, ready for the object's next placing. The erase shifts later
// entries, so a caller walking objects_spawned must not step on afterwards.
void CreatureSpawner::ReturnInPull(NPCNode* node) {
  if (!node) return;
  if (pull && node->obj) pull->Return(*node->obj, node->pull_key);
  auto it = std::find(objects_spawned.begin(), objects_spawned.end(), node);
  if (it != objects_spawned.end()) objects_spawned.erase(it);
}

// A death only raises the event: the body keeps its place in the population until it is eaten or
// left far behind.
void CreatureSpawner::OnNPCDie(NPCBehaviour* sender) {
  // A spare this spawner has never placed can die only under the other spawner of the level.
  if (sender && spare_nodes.contains(&sender->GetObject())) return;
  OnDeath.Raise(sender);
}

// Only objects in objects_spawned count, so a meal on another spawner's creature is ignored. The
// loop must end after ReturnInPull, which changes the list; listeners then see the reduced count.
void CreatureSpawner::OnNPCEaten(Food* sender) {
  if (!sender) return;
  for (NPCNode* node : objects_spawned) {
    if (node->obj.Get() != &sender->GetObject()) continue;
    NPCBehaviour* npc = node->NPC();
    ReturnInPull(node);
    OnEated.Raise(npc);
    return;
  }
}

// This spawn ignores max_objects, which only cr_SpawnCD tests.
void CreatureSpawner::OnFrame() {
  if (GetEngine().GetInput().GetKeyDown("T")) Spawn(key);
}

// Spares carry subscriptions too, so both owning lists are walked; a creature left subscribed
// would call into a destroyed spawner.
void CreatureSpawner::OnDestroy() {
  auto unsubscribe = [this](const NPCNode& node) {
    if (NPCBehaviour* npc = node.NPC()) {
      npc->OnDeath.UnsubscribeAll(this);
      npc->OnEat.UnsubscribeAll(this);
    }
  };
  for (const auto& node : all_inited_npc) unsubscribe(*node);
  for (const auto& [obj, node] : spare_nodes) unsubscribe(*node);
  if (pull) pull->OnAdded.UnsubscribeAll(this);
}

}  // namespace wh
