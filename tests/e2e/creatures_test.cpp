// The level's animals played through the automation console over pipes, each test from a fresh preference
// store: the spawner's population around the player, a hunt from the first bite to the meal, and a tamed
// animal that follows, fights beside the player and is back after the game is started again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "game_process.h"

namespace wh::e2e {
namespace {

constexpr const char* kPlayer = "Player";
constexpr const char* kSpawner = "GameController";
constexpr double kBoxReach = 7.8;  // half the diagonal of a spawn box: a creature lands anywhere in its box

class CreaturesTest : public ::testing::Test {
 protected:
  void Start() {
    game = std::make_unique<GameProcess>(
        scratch, std::vector<std::string>{"--headless", "--automation", "--scene", "game", "--data",
                                          DataDir(), "--prefs", scratch / "prefs.sqlite"});
  }
  Json Ok(const Json& command) { return game->Ok(command); }
  Json Get(const std::string& path, const std::string& component, const std::string& field) {
    return game->Get(path, component, field);
  }
  Json Field(const std::string& path, const std::string& field) {
    return Ok({{"cmd", "get"}, {"path", path}, {"field", field}})["value"];
  }
  void Place(const std::string& path, double x, double y, double z) {
    Ok({{"cmd", "set"}, {"path", path}, {"field", "position"}, {"value", {x, y, z}}});
  }
  Json Call(const std::string& path, const std::string& component, const std::string& method,
            const Json& args = Json::array()) {
    return game->Call(path, component, method, args);
  }
  void Step(double seconds) { Ok({{"cmd", "step"}, {"seconds", seconds}}); }
  bool Click(const std::string& path) { return Ok({{"cmd", "click"}, {"path", path}})["clicked"]; }
  std::vector<std::string> Spawned() { return Call(kSpawner, "BotController", "GetSpawnedObjects"); }
  double Flat(const std::string& a, const std::string& b) {
    const Json pa = Field(a, "position"), pb = Field(b, "position");
    return std::hypot(pa[0].get<double>() - pb[0].get<double>(), pa[2].get<double>() - pb[2].get<double>());
  }
  // Stands `path` `distance` units in front of the player, facing it.
  void InFront(const std::string& path, double distance) {
    const Json p = Field(kPlayer, "position");
    const double yaw = Field(kPlayer, "rotation_euler")[1].get<double>() * M_PI / 180;
    Place(path, p[0].get<double>() + distance * std::sin(yaw), p[1].get<double>() + 0.3,
          p[2].get<double>() + distance * std::cos(yaw));
  }
  std::vector<std::string> FloatingTexts() {
    std::vector<std::string> out;
    const Json objects = Ok({{"cmd", "tree"}, {"path", "Pull/Popup"}})["objects"];
    for (const Json& object : objects) {
      const std::string path = object["path"];
      if (path != "Pull/Popup" && object["active"].get<bool>()) out.push_back(Get(path, "TextMesh", "text"));
    }
    return out;
  }

  Scratch scratch;
  std::unique_ptr<GameProcess> game;
};

TEST_F(CreaturesTest, CreaturesAppearInTheRingAroundThePlayerAndGoBackToThePoolWhenLeftBehind) {
  Start();
  Step(4);
  const std::vector<std::string> first = Spawned();
  ASSERT_GE(first.size(), 8u);
  const double inner = Get(kSpawner, "BotController", "min_spawn_radius");
  const double outer = Get(kSpawner, "BotController", "max_spawn_radius");
  std::vector<std::string> kinds;
  for (const std::string& path : first) {
    const double d = Flat(path, kPlayer);
    EXPECT_GT(d, inner - kBoxReach - 9) << path;  // some walked or ran since
    EXPECT_LT(d, outer + kBoxReach + 9) << path;
    kinds.push_back(path.substr(5, path.find('/', 5) - 5));
  }
  std::sort(kinds.begin(), kinds.end());
  EXPECT_GE(std::unique(kinds.begin(), kinds.end()) - kinds.begin(), 3) << "several kinds";

  // The player is carried off, and the spawner asked for no more: what it left beyond the destroy radius
  // goes back to the pool, the rest stays.
  const double radius = std::sqrt(Get(kSpawner, "BotController", "destroy_radius_sqr").get<double>());
  Ok({{"cmd", "set"},
      {"path", kSpawner},
      {"component", "BotController"},
      {"field", "max_objects"},
      {"value", 0}});
  Place(kPlayer, 0, 2.5, -radius);  // just over the ground there: the spawner measures from the animal
  Step(0.1);
  std::vector<std::string> far, near;
  for (const std::string& path : first) (Flat(path, kPlayer) > radius + 3 ? far : near).push_back(path);
  ASSERT_FALSE(far.empty());
  Step(1.5);
  for (const std::string& path : far) EXPECT_FALSE(Field(path, "active").get<bool>()) << path;
  for (const std::string& path : near) {
    if (Flat(path, kPlayer) < radius - 3) {
      EXPECT_TRUE(Field(path, "active").get<bool>()) << path;
    }
  }
  // Nothing new appeared and nothing left behind is still counted (one close to the radius may go either
  // way).
  for (const std::string& path : Spawned()) {
    EXPECT_NE(std::find(near.begin(), near.end(), path), near.end()) << path;
  }
}

TEST_F(CreaturesTest, EachAreaSpawnsItsOwnKindsAndNoneInsideTheGround) {
  Start();
  Step(0.5);
  const Json field = Get("Terrain", "TerrainCollider", "height_field");
  const std::vector<float> heights = field["heights"];
  const int columns = field["columns"];
  // The height sample nearest (x, z): the ground there to within the slope over half a cell.
  auto ground = [&](double x, double z) {
    const double step = field["size"][0].get<double>() / (columns - 1);
    const int c = static_cast<int>(std::lround((x - field["origin"][0].get<double>()) / step));
    const int r = static_cast<int>(std::lround((z - field["origin"][2].get<double>()) / step));
    return static_cast<double>(heights[static_cast<size_t>(r * columns + c)]);
  };
  const Json table = Get("SpawnLocations", "SpawnLocations", "Keys");
  // Spawn close round the player, so every creature comes from the area the player stands in.
  Ok({{"cmd", "set"},
      {"path", kSpawner},
      {"component", "BotController"},
      {"field", "max_objects"},
      {"value", 0}});
  Ok({{"cmd", "set"},
      {"path", kSpawner},
      {"component", "BotController"},
      {"field", "min_spawn_radius"},
      {"value", 4}});
  Ok({{"cmd", "set"},
      {"path", kSpawner},
      {"component", "BotController"},
      {"field", "max_spawn_radius"},
      {"value", 12}});
  struct Area {
    const char* name;
    double x, z;
    int layer;
  };
  for (const Area& area :
       {Area{"Meadow", 0, -40, 20}, Area{"Grassland", 95, 15, 21}, Area{"Woods", -85, 85, 22},
        Area{"Lake shore", 75, -64, 23}, Area{"Hills", 80, 112, 24}, Area{"Marsh", -80, -110, 25}}) {
    SCOPED_TRACE(area.name);
    std::vector<std::string> keys;
    for (const Json& row : table) {
      if (row["layer"] == (1 << area.layer)) keys = row["Keys"].get<std::vector<std::string>>();
    }
    ASSERT_FALSE(keys.empty());
    Place(kPlayer, area.x, ground(area.x, area.z) + 0.5, area.z);
    Step(0.2);
    std::vector<std::string> kinds;
    for (int i = 0; i < 10; ++i) {
      const std::string path = Call(kSpawner, "BotController", "Spawn", {""});
      ASSERT_FALSE(path.empty());
      const std::string kind = path.substr(5, path.find('/', 5) - 5);
      EXPECT_NE(std::find(keys.begin(), keys.end(), kind), keys.end()) << path;
      kinds.push_back(kind);
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_GE(std::unique(kinds.begin(), kinds.end()) - kinds.begin(), 2) << "the area's own mix";
    Step(1);
  }
  int sunk = 0;
  for (const Json& line : Ok({{"cmd", "log"}})["lines"]) {
    sunk += line["text"].get<std::string>().find("fell below the terrain") != std::string::npos;
  }
  EXPECT_EQ(sunk, 0) << "spawn boxes lie on the ground, not above or inside it";
}

TEST_F(CreaturesTest, AHuntFromTheFirstBiteToTheMealPaysTheRewardAndFeedsThePlayer) {
  Start();
  Step(0.5);
  ClearCrittersAndFruit(*game);  // a bite must land on the boar alone
  const std::string boar = Call(kSpawner, "BotController", "Spawn", {"Boar"});
  ASSERT_FALSE(boar.empty());
  const int reward = Get(boar, "NPCBehaviour", "reward");
  const int gold_before = std::stoi(Get("HUD/Gold/Amount", "Text", "text").get<std::string>());
  Ok({{"cmd", "set"},
      {"path", kPlayer},
      {"component", "PlayerController"},
      {"field", "stats.current_values.hunger"},
      {"value", 40}});
  for (int bite = 0; bite < 20 && !Call(boar, "NPCBehaviour", "Dead").get<bool>(); ++bite) {
    InFront(boar, 2.0);
    Ok({{"cmd", "set"},
        {"path", kPlayer},
        {"component", "PlayerController"},
        {"field", "stats.current_values.health"},
        {"value", 100}});
    Step(0.1);
    Click("HUD/Attack");
    Step(0.9);
  }
  ASSERT_TRUE(Call(boar, "NPCBehaviour", "Dead").get<bool>());
  EXPECT_EQ(std::stoi(Get("HUD/Gold/Amount", "Text", "text").get<std::string>()), gold_before + reward);
  const std::vector<std::string> texts = FloatingTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "+" + std::to_string(reward)), texts.end());
  EXPECT_EQ(Get(boar, "Animator", "state"), "Death");

  // The corpse lies in reach and is offered as food; eating it feeds the player and it goes back to the pool.
  Step(0.1);
  ASSERT_TRUE(Field("HUD/Eat", "active").get<bool>());
  ASSERT_TRUE(Click("HUD/Eat"));
  Step(0.1);
  EXPECT_GT(Get(kPlayer, "PlayerController", "stats.current_values.hunger").get<int>(), 40);
  EXPECT_FALSE(Field(boar, "active").get<bool>());
  const std::vector<std::string> spawned = Spawned();
  EXPECT_EQ(std::find(spawned.begin(), spawned.end(), boar), spawned.end());
}

TEST_F(CreaturesTest, ATamedAnimalFollowsFightsBesideThePlayerAndIsBackAfterARestart) {
  const std::string wolf = "Herd/Wolf";
  Start();
  Step(0.5);
  InFront(wolf, 2.0);
  Step(0.3);
  ASSERT_TRUE(Field("HUD/Ally", "active").get<bool>()) << "the taming button is offered";
  ASSERT_TRUE(Click("HUD/Ally"));
  Step(0.1);
  ASSERT_TRUE(Get(wolf, "Ally", "ally").get<bool>());
  EXPECT_EQ(Ok({{"cmd", "prefs"}})["values"]["TamedAllies"], "2");

  // The player walks off; the wolf comes after it.
  Ok({{"cmd", "stick"}, {"x", 0}, {"y", 1}});
  Step(3);
  Ok({{"cmd", "stick"}, {"x", 0}, {"y", 0}});
  Step(4);
  EXPECT_LT(Flat(wolf, kPlayer), 6.0);

  // The player bites a creature: the wolf turns on it.
  const std::string boar = Call(kSpawner, "BotController", "Spawn", {"Boar"});
  InFront(boar, 2.0);
  Step(0.1);
  Click("HUD/Attack");
  EXPECT_EQ(Get(wolf, "Ally", "enemy"), boar);
  EXPECT_EQ(Get(wolf, "Animator", "parameters")["Agrro"], true);
  const int hp = Get(boar, "NPCBehaviour", "hp");
  Step(3);
  EXPECT_LT(Get(boar, "NPCBehaviour", "hp").get<int>(), hp) << "the wolf struck it too";

  // Started again on the same store, the wolf is in the herd, standing behind the player.
  Ok({{"cmd", "quit"}});
  EXPECT_EQ(game->Wait(), 0);
  Start();
  Step(0.5);
  EXPECT_TRUE(Get(wolf, "Ally", "ally").get<bool>());
  EXPECT_LT(Flat(wolf, kPlayer), 4.0);
}

}  // namespace
}  // namespace wh::e2e
