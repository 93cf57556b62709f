// The radar over a small scene of its own: which creatures show, in what colour and under what name, and
// where their dots land on the screen once the radar has turned with the player; and in the real level.
#include "game/ui/radar.h"

#include <algorithm>
#include <memory>

#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_layer.h"
#include "engine/ui/ui_system.h"
#include "game/core/main_conroller.h"
#include "game/spawning/bot_controller.h"
#include "tests/game/scene_test.h"
#include "tests/game/ui/hud_fixture.h"

namespace wh {
namespace {

// A screen canvas at one pixel per unit with the radar in the middle of a 400x400 screen, the player at the
// origin, and creatures of each attitude at the squared distances that matter.
const char* kScene = R"({"objects": [
  {"name": "Player"},
  {"name": "Grazer", "position": [0, 0, 20],
   "components": [{"type": "NPCBehaviour", "damage": 0, "agressive": true}]},
  {"name": "Hunter", "position": [30, 0, 0],
   "components": [{"type": "NPCBehaviour", "damage": 5, "agressive": true}]},
  {"name": "Grunt", "position": [70, 0, 7],
   "components": [{"type": "NPCBehaviour", "damage": 5}]},
  {"name": "Far", "position": [70, 5, 5],
   "components": [{"type": "NPCBehaviour", "damage": 5}]},
  {"name": "Pup", "position": [3, 0, 0]},
  {"name": "Stray", "position": [100, 0, 0]},
  {"name": "HUD", "components": [
     {"type": "Canvas", "scale_mode": "ConstantPixelSize"},
     {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]}],
   "children": [
     {"name": "Radar", "components": [
        {"type": "RectTransform", "size_delta": [150, 150]},
        {"type": "Radar", "blips": "HUD/Radar/Blips"}],
      "children": [
        {"name": "Blips", "components": [
           {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]},
           {"type": "DotCloud", "dot_size": 4, "units_scale": 1, "capacity": 8}]}]}]}
]})";

class RadarTest : public test::HudTest {
 protected:
  RadarTest() {
    engine().AddSystem(ui);
    LoadScene("radar", kScene);
    radar = engine().FindPath("HUD/Radar")->GetComponent<Radar>();
    radar->AddToRadar(engine().FindPath("Pup")->GetTransform());
    radar->AddToRadar(engine().FindPath("Stray")->GetTransform());
  }
  ~RadarTest() override { engine().RemoveSystem(ui); }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < 6; ++i) out.push_back(radar->BlipName(i));
    return out;
  }
  const std::vector<DotCloud::Dot>& Dots() const { return radar->blips->Dots(); }

  UiSystem ui{engine()};
  Radar* radar = nullptr;
};

TEST_F(RadarTest, ShowsCreaturesInRangeByAttitudeAndFollowersAfterThem) {
  engine().RunFrame(kFrame);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Friend Grazer", "Enemy Hunter", "Neutral Grunt", "",
                                               "Friend Pup", "Clear"}));
  const glm::vec4 green{0, 1, 0, 1}, red{1, 0, 0, 1};
  EXPECT_EQ(Dots()[0].color, green) << "no damage shows green even when aggressive";
  EXPECT_EQ(Dots()[1].color, red);
  EXPECT_GT(Dots()[2].color.g, 0.9f) << "yellow at a squared distance of 4949";
  EXPECT_EQ(Dots()[3].color.a, 0.0f) << "hidden at exactly 4950, counted over all three axes";
  EXPECT_EQ(Dots()[4].color, green);
  EXPECT_EQ(Dots()[5].color.a, 0.0f) << "a follower out of range";
  EXPECT_EQ(Dots()[6].color.a, 0.0f) << "blips beyond the creatures stay hidden";

  // A destroyed creature is dropped and the blips after it move up; one out of range is hidden.
  engine().FindPath("Hunter")->GetTransform().SetPosition({200, 0, 0});
  engine().DestroyImmediate(*engine().FindPath("Grazer"));
  engine().RunFrame(kFrame);
  EXPECT_EQ(Dots()[0].color.a, 0.0f);
  EXPECT_EQ(radar->BlipName(1), "Neutral Grunt");
  EXPECT_EQ(radar->BlipName(3), "Friend Pup");
}

TEST_F(RadarTest, TheMapTurnsSoThatThePlayersHeadingPointsUp) {
  engine().FindPath("Player")->GetTransform().SetEulerAngles({0, 90, 0});  // facing world +x
  engine().RunFrame(kFrame);
  EXPECT_FLOAT_EQ(radar->a, 90.0f);

  Renderer renderer(std::make_unique<NullRenderBackend>());
  UiLayer layer(ui, WH_SOURCE_DIR "/data");
  renderer.BeginFrame(Camera{}, RenderSettings{}, {400, 400});
  layer.DrawScreen(renderer, {400, 400});
  renderer.EndFrame();
  // The dot of each creature in range is one quad; the hunter's is the second (red).
  const auto& vertices = renderer.Frame().ui_vertices;
  const uint32_t red = PackColor({1, 0, 0, 1});
  glm::vec2 sum(0.0f);
  int count = 0;
  for (const SpriteVertex& v : vertices) {
    if (v.color != red) continue;
    sum += glm::vec2(v.position);
    ++count;
  }
  ASSERT_EQ(count, 6);
  const glm::vec2 centre = sum / 6.0f;
  EXPECT_NEAR(centre.x, 200.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 200.0f - 30.0f, 1e-3f) << "30 units ahead shows 30 units straight above the centre";
}

}  // namespace
}  // namespace wh

namespace wh::testing {
namespace {

class RadarInTheLevelTest : public SceneTest {};

// In the real level the spawner's creatures were out before the radar started: each still takes one blip.
TEST_F(RadarInTheLevelTest, EachCreatureOfTheLevelTakesOneBlip) {
  StaticData::MissionLevel = 1;
  engine.LoadSceneNow("game");
  MainConroller& level = *MainConroller::Instance();
  for (int i = 0; i < 12; ++i) level.spawn_controller->Spawn("");
  for (int i = 0; i < 30; ++i) engine.RunFrame(kFrame);
  ASSERT_TRUE(level.radar);
  const Radar& radar = *level.radar;
  std::vector<std::string> shown;
  for (size_t i = 0; i < radar.blips->Dots().size(); ++i) {
    if (radar.blips->Dots()[i].color.a > 0) shown.push_back(radar.BlipName(i));
  }
  EXPECT_GE(shown.size(), 12u);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "a creature shown twice";
}

}  // namespace
}  // namespace wh::testing
