// The main spawner around the player: filling up, the spawn ring, the fallbacks, removal, meals, deaths and
// the nearest-creature search, on the real creature prefabs.
#include <glm/gtx/norm.hpp>
#include <set>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "game/core/mono_pull.h"
#include "game/spawning/ant_controller.h"
#include "game/spawning/spawn_locations.h"
#include "tests/game/player/player_fixture.h"

namespace wh::test {
namespace {

constexpr int kMeadow = 20, kRocks = 21;

class SpawnerTest : public PlayerTest {
 protected:
  SpawnerTest() {
    extra_pool_keys = R"({"name": "Wolf", "children": [{"prefab": "wolf", "active": false}]},
                         {"name": "Zebra", "children": [{"prefab": "zebra", "active": false}]},)";
  }

  // Spawn boxes: a ring of 1 x 1 boxes on the meadow layer around the origin at `radius`, and one box on
  // the rocks layer far away (the default layer).
  void StartWithBoxes(float radius) {
    StartLevel(R"({"name": "Locations", "components": [{"type": "SpawnLocations", "Keys": [
      {"layer": 1048576, "Keys": ["Zebra"]}, {"layer": 2097152, "Keys": ["Wolf"]}]}],
      "children": [{"name": "Meadow", "layer": 20}, {"name": "Rocks", "layer": 21}]},)");
    Object& meadow = Find("Locations/Meadow");
    for (int i = 0; i < 64; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 64;
      AddBox(meadow, {radius * std::sin(a), 0.5f, radius * std::cos(a)});
    }
    AddBox(Find("Locations/Rocks"), {150, 0.5f, 150});
    spawner = &Get<BotController>("Level");
    spawner->SL = &Get<SpawnLocations>("Locations");
    spawner->max_spawn_radius = radius + 0.6f;
    spawner->min_spawn_radius = radius - 0.6f;
    spawner->destroy_radius_sqr = 40 * 40;
    spawner->default_layer_mask = 1 << kRocks;
    spawner->default_key = "Wolf";
  }
  void AddBox(Object& layer, glm::vec3 at) {
    Object& box = engine().CreateObject("Box", &layer);
    box.SetLayer(layer.Layer());
    box.GetTransform().SetPosition(at);
    auto& collider = box.AddComponent<BoxCollider>();
    collider.is_trigger = true;
    collider.size = {1, 0.2f, 1};
  }
  float Horizontal(const glm::vec3& p) { return glm::length(glm::vec2(p.x, p.z)); }

  BotController* spawner = nullptr;
};

TEST_F(SpawnerTest, AnEmptySpawnerFillsUpOnePerCycleInsideTheRing) {
  StartWithBoxes(12);
  spawner->max_objects = 4;
  spawner->Init();
  std::vector<double> placed;
  spawner->OnSpawn.Subscribe([&](NPCBehaviour*) { placed.push_back(engine().GetTime().time); });
  Run(2);
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_NEAR(placed[1] - placed[0], 0.25, 0.021);
  EXPECT_NEAR(placed[2] - placed[1], 0.5, 0.021);
  EXPECT_NEAR(placed[3] - placed[2], 0.75, 0.021);
  for (NPCBehaviour* npc : spawner->GetSpawnedObjects()) {
    EXPECT_EQ(npc->task_key, std::vector<std::string>{"Zebra"}) << "the meadow's key";
    EXPECT_NEAR(Horizontal(npc->position()), 12, 1.5f);
    EXPECT_EQ(npc->State(), NPCBehaviour::States::Idle) << "started";
    EXPECT_TRUE(npc->GetObject().ActiveInHierarchy());
  }
  EXPECT_EQ(spawner->HandledCount(), 4u);
}

TEST_F(SpawnerTest, ACreatureBeyondTheDestroyRadiusGoesBackToThePoolUnlessKept) {
  StartWithBoxes(12);
  spawner->max_objects = 2;
  spawner->Init();
  Run(1);
  ASSERT_EQ(spawner->SpawnedCount(), 2);
  std::vector<NPCBehaviour*> out = spawner->GetSpawnedObjects();
  out[0]->TakeDamage(1000);  // a corpse goes too
  out[0]->SetPosition({0, 1, 60});
  out[1]->dontDestroy = true;
  out[1]->SetPosition({0, 1, -60});
  int returned = 0;
  spawner->OnSpawn.Subscribe([&](NPCBehaviour* n) { returned += n == out[0]; });
  Run(1.1);
  // Returned, then taken again at once for the replacement: alive, back in the ring.
  EXPECT_EQ(returned, 1);
  EXPECT_FALSE(out[0]->Dead());
  EXPECT_NEAR(Horizontal(out[0]->position()), 12, 1.5f);
  EXPECT_NEAR(out[1]->z(), -60, 0.5f) << "kept";
  EXPECT_EQ(spawner->SpawnedCount(), 2);
  EXPECT_EQ(spawner->HandledCount(), 2u) << "the returned object is reused from the pool";
}

TEST_F(SpawnerTest, FallbacksGiveTheDefaultLayersBoxes) {
  // A ring far beyond the ground: the probe rays hit nothing, so the default key at a default box.
  StartWithBoxes(12);
  spawner->min_spawn_radius = 300;
  spawner->max_spawn_radius = 310;
  NPCBehaviour* wolf = spawner->Spawn("");
  ASSERT_NE(wolf, nullptr);
  EXPECT_EQ(wolf->task_key, std::vector<std::string>{"Wolf"});
  EXPECT_NEAR(wolf->x(), 150, 0.6f);
  EXPECT_NEAR(wolf->z(), 150, 0.6f);
  // A ring on bare ground: every draw is refused, and the default layer's own key list is used.
  spawner->min_spawn_radius = 20;
  spawner->max_spawn_radius = 30;
  spawner->default_key = "Zebra";
  NPCBehaviour* fallback = spawner->Spawn("");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->task_key, std::vector<std::string>{"Wolf"});
  EXPECT_NEAR(fallback->x(), 150, 0.6f);
  // A requested key wins over the location's.
  spawner->min_spawn_radius = 11.4f;
  spawner->max_spawn_radius = 12.6f;
  NPCBehaviour* asked = spawner->Spawn("Wolf");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->task_key, std::vector<std::string>{"Wolf"});
  EXPECT_NEAR(Horizontal(asked->position()), 12, 1.5f);
}

TEST_F(SpawnerTest, SpawnBoxesLeaveThePhysicsWorldAndAreMetBehindWhatRaysHitFirst) {
  StartWithBoxes(12);
  std::vector<BoxCollider*> boxes = Find("Locations").GetComponentsInChildren<BoxCollider>(true);
  ASSERT_EQ(boxes.size(), 65u);
  // A switched-off box was never met by a ray, and is not met now.
  for (int i = 0; i < 32; ++i) boxes[i]->SetEnabled(false);
  ASSERT_NE(spawner->Spawn(""), nullptr);
  for (BoxCollider* box : boxes) EXPECT_FALSE(box->Enabled()) << "marks only, once taken";
  SpawnLocations& locations = *spawner->SL;
  for (int i = 0; i < 64; ++i) {
    const glm::vec3 above = boxes[i]->GetTransform().Position() + glm::vec3(0, 50, 0);
    EXPECT_EQ(locations.BoxBelow(above, 100) != nullptr, i >= 32) << "box " << i;
  }
  int zebras = 0;
  for (int i = 0; i < 20; ++i) {
    NPCBehaviour* npc = spawner->Spawn("");
    ASSERT_NE(npc, nullptr);
    if (npc->task_key != std::vector<std::string>{"Zebra"}) continue;  // no draw met a box: the fallback
    ++zebras;
    EXPECT_NEAR(Horizontal(npc->position()), 12, 1.5f);
    EXPECT_LT(npc->x(), 0.6f) << "on the half of the ring whose boxes are on";
  }
  EXPECT_GE(zebras, 10) << "the rays still meet the ring's boxes";

  // A solid roof over the ring: every ray meets it before a box, and the default layer is used.
  Object& roof = engine().CreateObject("Roof");
  roof.GetTransform().SetPosition({0, 5, 0});
  roof.AddComponent<BoxCollider>().size = {40, 1, 40};
  NPCBehaviour* fallback = spawner->Spawn("");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->task_key, std::vector<std::string>{"Wolf"});
  EXPECT_NEAR(fallback->x(), 150, 0.6f);
}

TEST_F(SpawnerTest, DeathsAndMealsOfItsCreaturesBecomeItsOwnEvents) {
  StartWithBoxes(12);
  std::vector<NPCBehaviour*> deaths, meals;
  spawner->OnDeath.Subscribe([&](NPCBehaviour* n) { deaths.push_back(n); });
  spawner->OnEated.Subscribe([&](NPCBehaviour* n) {
    EXPECT_FALSE(n->GetObject().ActiveSelf()) << "already back in the pool";
    meals.push_back(n);
  });
  NPCBehaviour* zebra = spawner->Spawn("Zebra");
  ASSERT_NE(zebra, nullptr);
  zebra->TakeDamage(1000);
  EXPECT_EQ(deaths, std::vector<NPCBehaviour*>{zebra});
  EXPECT_EQ(spawner->SpawnedCount(), 1) << "a corpse stays placed";
  zebra->Eated();
  EXPECT_EQ(meals, std::vector<NPCBehaviour*>{zebra});
  EXPECT_EQ(spawner->SpawnedCount(), 0);
  // Placed again, it is not subscribed twice; eaten while not placed, nothing is raised.
  ASSERT_EQ(spawner->Spawn("Zebra"), zebra);
  zebra->TakeDamage(1000);
  EXPECT_EQ(deaths.size(), 2u);
  zebra->Eated();
  zebra->Eated();
  EXPECT_EQ(meals.size(), 2u);
}

TEST_F(SpawnerTest, FindWithKeyGivesTheNearestLivingOneOrSpawnsOne) {
  StartWithBoxes(12);
  NPCBehaviour* found = spawner->FindWithKey("Wolf");
  ASSERT_NE(found, nullptr) << "none yet: one is spawned";
  EXPECT_EQ(spawner->SpawnedCount(), 1);
  NPCBehaviour* second = spawner->Spawn("Wolf");
  found->SetPosition({0, 1, 10});
  second->SetPosition({10, 1, 0});  // as near
  EXPECT_EQ(spawner->FindWithKey("Wolf"), found) << "the first handled among the nearest";
  second->SetPosition({0, 1, 5});
  EXPECT_EQ(spawner->FindWithKey("Wolf"), second);
  second->TakeDamage(1000);
  EXPECT_EQ(spawner->FindWithKey("Wolf"), found) << "the dead do not count";
  EXPECT_EQ(spawner->GetNPCWithNeededKey("Wolf"), std::vector<NPCBehaviour*>{found});
}

TEST_F(SpawnerTest, SparesOfEveryKeyAreMadeAheadAndAgainWhenTheLastIsTaken) {
  StartWithBoxes(12);
  spawner->max_objects = 4;
  spawner->Init();
  MonoPull& pool = *engine().FindComponent<MonoPull>();
  // Zebra and Wolf each have half of the layers' places: 1.5 x 2 creatures, and one more.
  ASSERT_EQ(pool.FreeCount("Zebra"), 4u);
  ASSERT_EQ(pool.FreeCount("Wolf"), 4u);
  const size_t made = pool.Entries("Zebra")->size();
  std::vector<NPCBehaviour*> deaths;
  spawner->OnDeath.Subscribe([&](NPCBehaviour* n) { deaths.push_back(n); });
  for (int i = 0; i < 3; ++i) ASSERT_NE(spawner->Spawn("Zebra"), nullptr);
  EXPECT_EQ(pool.Entries("Zebra")->size(), made) << "taken from the spares";
  EXPECT_EQ(spawner->HandledCount(), 3u) << "a spare counts once it is placed";
  // A spare that dies before this spawner placed it (under the other spawner of the level) is not its death.
  NPCBehaviour* spare = pool.Entries("Zebra")->back().obj->GetComponent<NPCBehaviour>();
  spare->GetObject().SetActive(true);
  spare->Init();  // as that spawner places it
  spare->TakeDamage(1000);
  ASSERT_TRUE(spare->Dead());
  EXPECT_TRUE(deaths.empty());
  ASSERT_NE(spawner->Spawn("Zebra"), nullptr);
  EXPECT_EQ(pool.FreeCount("Zebra"), 2u) << "the last free one taken: half the key's number more";
  spawner->SpawnedNodes().back()->NPC()->TakeDamage(1000);
  EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(SpawnerTest, SparesAnotherSpawnerAddsAreReadyForThisOneToo) {
  StartWithBoxes(12);
  spawner->max_objects = 4;
  spawner->Init();
  MonoPull& pool = *engine().FindComponent<MonoPull>();
  const size_t before = pool.Entries("Zebra")->size();
  auto& other = engine().CreateObject("Other").AddComponent<AntController>();
  other.SL = spawner->SL;
  other.default_key = "Wolf";
  other.max_objects = 8;  // needs more spares than this spawner made
  other.Init();
  const std::vector<MonoPull::PullNode>& zebras = *pool.Entries("Zebra");
  ASSERT_GT(zebras.size(), before);
  for (size_t i = before; i < zebras.size(); ++i) {
    EXPECT_EQ(zebras[i].obj->GetComponent<NPCBehaviour>()->OnDeath.Count(), 2u)
        << "both spawners listen to the other's spare " << i;
  }
  // Taken by this spawner, the other's spare is its creature; the other ignores its death.
  std::vector<NPCBehaviour*> deaths, other_deaths;
  spawner->OnDeath.Subscribe([&](NPCBehaviour* n) { deaths.push_back(n); });
  other.OnDeath.Subscribe([&](NPCBehaviour* n) { other_deaths.push_back(n); });
  while (pool.FreeCount("Zebra") > zebras.size() - before) ASSERT_NE(spawner->Spawn("Zebra"), nullptr);
  NPCBehaviour* taken = spawner->Spawn("Zebra");
  ASSERT_NE(taken, nullptr);
  ASSERT_EQ(&taken->GetObject(), zebras[before].obj.Get());
  EXPECT_EQ(taken->OnDeath.Count(), 2u) << "not subscribed again";
  taken->TakeDamage(1000);
  EXPECT_EQ(deaths, std::vector<NPCBehaviour*>{taken});
  EXPECT_TRUE(other_deaths.empty());
}

TEST_F(SpawnerTest, SparesAreWarmedWithoutBeingPlacedStartedOrLeftInTheWorld) {
  StartWithBoxes(12);
  spawner->max_objects = 4;
  int events = 0;
  spawner->OnInit.Subscribe([&](NPCBehaviour*) { ++events; });
  spawner->OnSpawn.Subscribe([&](NPCBehaviour*) { ++events; });
  spawner->Init();
  spawner->max_objects = 0;  // the cycle places nothing: only the warming is seen
  Frames(2);                 // physics steps: a spare left among the bodies would be hit below
  MonoPull& pool = *engine().FindComponent<MonoPull>();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(spawner->HandledCount(), 0u);
  std::set<const Object*> spares;
  for (const char* key : {"Zebra", "Wolf"}) {
    ASSERT_EQ(pool.FreeCount(key), 4u) << key;
    for (const MonoPull::PullNode& entry : *pool.Entries(key)) spares.insert(entry.obj.Get());
  }
  PhysicsWorld& physics = *engine().GetSystem<PhysicsWorld>();
  for (const Object* spare : spares) {
    SCOPED_TRACE(spare->Name());
    EXPECT_FALSE(spare->ActiveSelf());
    EXPECT_FALSE(spare->GetComponent<NPCBehaviour>()->IsRoutineRunning("cr_StateTimer"));
    auto hit = physics.Raycast(spare->GetTransform().Position() + glm::vec3(0, 50, 0), {0, -1, 0}, 100);
    EXPECT_FALSE(hit && spares.contains(hit->object)) << "a spare is left in the physics world";
  }
  NPCBehaviour* placed = spawner->Spawn("Zebra");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(events, 2) << "handled and placed: told once each, at the placing";
  EXPECT_TRUE(placed->IsRoutineRunning("cr_StateTimer"));
}

TEST(SpawnLocations, ContainsLayerMatchesOnlyARowOfExactlyThatLayer) {
  SpawnLocations locations;
  locations.Keys = {{1 << 20, {"Zebra"}}, {(1 << 21) | (1 << 22), {"Wolf"}}};
  EXPECT_TRUE(locations.ContainsLayer(20));
  EXPECT_TRUE(locations.ContainsLayer(52)) << "taken modulo 32";
  EXPECT_FALSE(locations.ContainsLayer(21));
  EXPECT_FALSE(locations.ContainsLayer(22));
  EXPECT_FALSE(locations.ContainsLayer(0));
}

}  // namespace
}  // namespace wh::test
