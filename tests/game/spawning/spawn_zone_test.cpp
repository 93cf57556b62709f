// A zone that fills itself from the pool while the player is inside it, and the designer's layer listing.
#include "game/spawning/layer_finder.h"
#include "game/spawning/spawn_zone.h"
#include "tests/game/player/player_fixture.h"

namespace wh::test {
namespace {

class SpawnZoneTest : public PlayerTest {
 protected:
  // Set in the constructor because each test calls StartLevel itself, and the level's pool is
  // built from this key.
  SpawnZoneTest() { extra_pool_keys = R"({"name": "Fruit", "children": [{"prefab": "fruit", "active": false}]},)"; }

  // Moves the player in one jump, then runs three frames so that the trigger notices the change
  // and the zone reacts.
  void Walk(glm::vec3 to) {
    player->trans().SetPosition(to);
    Frames(3);
  }
};

TEST_F(SpawnZoneTest, EachEntryPlacesItsObjectsOnTheGroundAndLeavingReturnsThemAll) {
  StartLevel(R"({"name": "Zone", "position": [0, 0, 30], "components": [
      {"type": "SphereCollider", "is_trigger": true, "radius": 4},
      {"type": "SpawnZone", "max_objects": 3, "spawn_radius": 3, "layer_mask": 4096,
       "allowed_objects_keys": ["Fruit"]}]},)");
  SpawnZone& zone = Get<SpawnZone>("Zone");
  Frames(3);
  // The zone has run for three frames but the player has not entered, so it must not have filled
  // itself.
  EXPECT_TRUE(zone.Spawned().empty());
  Walk({0, 0.05f, 30});
  ASSERT_EQ(zone.Spawned().size(), 3u);
  for (const Ref<Object>& fruit : zone.Spawned()) {
    const glm::vec3 p = fruit->GetTransform().Position();
    EXPECT_NEAR(p.y, 0, 1e-3f) << "on the ground";
    // Measured flat from the zone's centre at z = 30, against the spawn radius of 3 and not the
    // trigger's radius of 4.
    EXPECT_LE(glm::length(glm::vec2(p.x, p.z - 30)), 3.0f);
    EXPECT_TRUE(fruit->ActiveSelf());
  }
  // A copy of the list, because the zone empties its own on leaving. The objects must still exist
  // then, only inactive.
  const std::vector<Ref<Object>> first = zone.Spawned();
  Walk({0, 0.05f, 0});
  EXPECT_TRUE(zone.Spawned().empty());
  for (const Ref<Object>& fruit : first) EXPECT_FALSE(fruit->ActiveSelf()) << "back in the pool";
}

TEST_F(SpawnZoneTest, TheLayerListingNamesEachObjectUpToItsRootOrSaysTheLayerIsNotFound) {
  StartLevel(R"({"name": "Finder", "components": [{"type": "LayerFinder", "NeedLayer": "Ground"}]},)");
  LayerFinder& finder = Get<LayerFinder>("Finder");
  finder.Find();
  // The path ends in a slash even for a root object with nothing above it.
  EXPECT_EQ(finder.ObjOnLayer["Ground"], std::vector<std::string>{"Ground/"});
  EXPECT_EQ(Logged("Ground/"), 1u);
  finder.NeedLayer = "Swamp";
  finder.Find();
  EXPECT_EQ(Logged(" Key \"Swamp\" Not Found in Objects"), 1u);
}

}  // namespace
}  // namespace wh::test
