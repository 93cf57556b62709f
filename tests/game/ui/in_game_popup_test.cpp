/*
 * Takes floating texts from a pool, shows them and follows them until they return. Show sets text,
 * colour and life; from then on each frame moves the text up, turns it with the camera and fades
 * it at the end, after which the pool may hand out the same object again. The fixture fixes life,
 * speed and fade time, so that heights and opacities can be worked out.
 */
#include "game/ui/in_game_popup.h"

#include "game/core/mono_pull.h"
#include "tests/game/ui/hud_fixture.h"

namespace wh {
namespace {

// A level's pool with the "Popup" key built from the game's popup prefab, and a camera on the +x side.
class InGamePopupTest : public test::HudTest {
 protected:
  InGamePopupTest() {
    // The overrides keep the tests independent of the prefab's own tuning: 1.5 seconds of life, 2
    // units a second upwards and a fade over the last second.
    LoadScene("popups", R"({"objects": [
      {"name": "Pool", "components": [{"type": "MonoPull"}], "children": [
        {"name": "Popup", "children": [{"name": "Template", "prefab": "popup",
          "overrides": [{"component": "InGamePopup", "field": "TTL", "value": 1.5},
                        {"component": "InGamePopup", "field": "speed", "value": 2},
                        {"component": "InGamePopup", "field": "fade_time", "value": 1}]}]}
      ]},
      {"name": "Camera", "position": [10, 0, 0], "components": [{"type": "Camera"}]}
    ]})");
    pool = engine().FindPath("Pool")->GetComponent<MonoPull>();
    pool->Init();
  }

  InGamePopup& Take() {
    Object* object = pool->Pop("Popup");
    EXPECT_NE(object, nullptr);
    return *object->GetComponent<InGamePopup>();
  }

  // Reads the pool's own record of what is in use, which is separate from the object being active.
  // Both must change when a text ends.
  bool HandedOut(const InGamePopup& popup) const {
    for (const MonoPull::PullNode& node : *pool->Entries("Popup")) {
      if (node.obj.Get() == &popup.GetObject()) return node.active;
    }
    return false;
  }

  MonoPull* pool;
};

TEST_F(InGamePopupTest, ShowsTheTextRisingAboveTheSprites) {
  InGamePopup& popup = Take();
  const glm::vec4 yellow(1.0f, 0.9f, 0.0f, 1.0f);
  popup.Show({0.0f, 1.0f, 0.0f}, yellow, "+25", 0);
  EXPECT_EQ(popup.text->text, "+25");
  EXPECT_EQ(popup.text->color, yellow);
  EXPECT_EQ(popup.color, yellow);
  EXPECT_EQ(popup.text->sorting_order, 10);
  Run(0.25);
  // Starts at 1 and rises 2 * 0.25 = 0.5.
  EXPECT_NEAR(popup.GetTransform().Position().y, 1.5f, 0.01f);
  // 1.25 seconds are left, more than the fade time of 1, so the text is still fully opaque.
  EXPECT_FLOAT_EQ(popup.text->color.a, 1.0f);
  // Half a turn away from the camera, so that the text reads the right way round from it.
  const glm::vec3 forward = popup.GetTransform().Forward();
  // The camera is on the +x side, yet forward points to -x, the opposite of the health bar, which
  // faces the camera.
  EXPECT_NEAR(forward.x, -1.0f, 1e-4f);
  EXPECT_NEAR(popup.GetTransform().EulerAngles().x, 0.0f, 1e-3f);
  Run(0.75);  // one second in, half a second of the 1.5 s life left: half faded
  EXPECT_NEAR(popup.text->color.a, 0.5f, 0.02f);
  EXPECT_EQ(glm::vec3(popup.text->color), glm::vec3(yellow));
}

// A life passed to Show and the life that must result from it.
struct LifeCase {
  float ttl;
  float lives;  // seconds
};

class InGamePopupLifeTest : public InGamePopupTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(InGamePopupLifeTest, GoesBackToThePoolAtTheEndOfItsLife) {
  InGamePopup& popup = Take();
  popup.Show({0.0f, 0.0f, 0.0f}, glm::vec4(1.0f), "+5", GetParam().ttl);
  EXPECT_FLOAT_EQ(popup.special_ttl, GetParam().lives);
  // Checked 0.05 seconds before the end and, after the next run, 0.05 seconds past it.
  Run(GetParam().lives - 0.05);
  EXPECT_TRUE(popup.GetObject().ActiveSelf());
  EXPECT_TRUE(HandedOut(popup));
  Run(0.1);
  EXPECT_FALSE(popup.GetObject().ActiveSelf());
  EXPECT_FALSE(HandedOut(popup));
  EXPECT_EQ(&Take(), &popup);  // the next text reuses it
}

// 0 takes the template's 1.5 seconds; the others are used as given, one shorter and one longer
// than that.
INSTANTIATE_TEST_SUITE_P(Lives, InGamePopupLifeTest,
                         ::testing::Values(LifeCase{0.0f, 1.5f}, LifeCase{1.0f, 1.0f}, LifeCase{2.5f, 2.5f}));

TEST_F(InGamePopupTest, LifeShorterThanTheFadeStartsPartlyTransparent) {
  InGamePopup& popup = Take();
  popup.Show({0.0f, 0.0f, 0.0f}, glm::vec4(1.0f), "+10 水", 0.5f);
  engine().RunFrame(kFrame);
  // Opacity is the life left divided by the fade time of 1, so it starts at 0.5 and loses one
  // frame, to about 0.483.
  EXPECT_NEAR(popup.text->color.a, 0.5f - kFrame, 1e-4f);
}

TEST_F(InGamePopupTest, EachShowingUsesItsOwnObject) {
  InGamePopup& first = Take();
  InGamePopup& second = Take();
  EXPECT_NE(&first, &second);
  first.Show({0.0f, 0.0f, 0.0f}, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), "-12", 0);
  second.Show({5.0f, 0.0f, 0.0f}, glm::vec4(1.0f), "+3", 1.0f);
  // Past the second text's life of 1 second but short of the first one's 1.5, so only the second
  // has gone.
  Run(1.1);
  EXPECT_TRUE(first.GetObject().ActiveSelf());
  EXPECT_FALSE(second.GetObject().ActiveSelf());
  EXPECT_EQ(first.text->text, "-12");
}

}  // namespace
}  // namespace wh
