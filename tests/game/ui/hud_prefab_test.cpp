// The HUD's prefabs as the game scene uses them: a creature's health bar and the floating-text template.
#include "engine/render/sprite_atlas.h"
#include "game/ui/health_indicator.h"
#include "game/ui/in_game_popup.h"
#include "tests/game/ui/hud_fixture.h"

namespace wh {
namespace {

// Adds nothing to the HUD fixture; it gives these tests a suite name of their own.
class HudPrefabTest : public test::HudTest {};

TEST_F(HudPrefabTest, HealthBarIsWiredAndItsSpritesLoad) {
  LoadScene("bar", R"({"objects": [
    {"name": "Zebra", "children": [{"prefab": "health_bar"}]}
  ]})");
  Object* bar = engine().FindPath("Zebra/HealthBar");
  ASSERT_NE(bar, nullptr);
  HealthIndicator* health = bar->GetComponent<HealthIndicator>();
  ASSERT_NE(health, nullptr);
  // The prefab's references to its own children must have been resolved on loading.
  ASSERT_TRUE(health->sr_fill && health->sr_back);
  EXPECT_EQ(health->sr_fill->GetObject().Name(), "Fill");
  EXPECT_EQ(health->sr_back->GetObject().Name(), "Back");
  EXPECT_GT(health->anim_time, 0.0f);

  SpriteAtlas atlas;
  for (const SpriteRenderer* sprite : {health->sr_fill.Get(), health->sr_back.Get()}) {
    // Sprite paths are relative to the data folder. A negative result means that the file did not
    // load.
    EXPECT_GE(atlas.LoadFile(dir_.string() + "/" + sprite->sprite), 0) << sprite->sprite;
  }
  // The fill shrinks towards its pivot, which sits at one end of the background.
  const float pivot_x = health->sr_fill->pivot.x;
  // With a pivot in the middle the bar would shrink from both ends.
  EXPECT_TRUE(pivot_x == 0.0f || pivot_x == 1.0f);

  health->Init();
  // Read from the prefab, so the check on half the value holds for any width the artists choose.
  const float full = health->sr_fill->GetTransform().LocalScale().x;
  health->SetValue(0.5f);
  EXPECT_FLOAT_EQ(health->sr_fill->GetTransform().LocalScale().x, full * 0.5f);
  health->Show();
  // The extra 0.05 seconds are three frames, enough for the fade to reach its end.
  Run(health->anim_time + 0.05);
  EXPECT_GE(health->sr_fill->color.a, 1.0f);
}

TEST_F(HudPrefabTest, PopupTemplateStaysInactiveUntilPopped) {
  LoadScene("pool", R"({"objects": [
    {"name": "Pool", "components": [{"type": "MonoPull"}], "children": [
      {"name": "Popup", "children": [{"prefab": "popup"}]}
    ]}
  ]})");
  // The first Popup is the pool's key, the second the object made from the prefab.
  Object* pooled = engine().FindPath("Pool/Popup/Popup");
  ASSERT_NE(pooled, nullptr);
  EXPECT_FALSE(pooled->ActiveSelf());
  InGamePopup* popup = pooled->GetComponent<InGamePopup>();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->text);
  EXPECT_EQ(&popup->text->GetObject(), pooled);
  // Show falls back on this life when it is given 0, so it has to be positive.
  EXPECT_GT(popup->TTL, 0.0f);
  EXPECT_GT(popup->speed, 0.0f);
}

}  // namespace
}  // namespace wh
