/*
 * Follows one message label through being shown, held opaque, faded and hidden, with game time
 * advanced by Run. The object starts inactive with a transparent red label, so Show itself has to
 * activate it and reset the colour. Later tests call Show again during the hold and during the
 * fade to prove that the timing starts over.
 */
#include "game/ui/popup_info.h"

#include <algorithm>

#include "tests/game/ui/hud_fixture.h"

namespace wh {
namespace {

class PopupInfoTest : public test::HudTest {
 protected:
  PopupInfoTest() {
    Object& object = engine().CreateObject("Message");
    object.SetActive(false);
    label = &object.AddComponent<TextWidget>();
    label->color = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    info = &object.AddComponent<PopupInfo>();
    info->label = label;
    info->show_time = 2;
    info->flash_time = 1;
  }

  bool Shown() const { return info->GetObject().ActiveSelf(); }
  // Drawn opacity: the renderer clamps alpha to 0..1.
  float Opacity() const { return std::clamp(label->color.a, 0.0f, 1.0f); }

  TextWidget* label;
  PopupInfo* info;
};

// show_time 2, flash_time 1: opaque for three seconds, fading over the fourth.
TEST_F(PopupInfoTest, StaysOpaqueThenFadesAndHides) {
  info->Show("升级!");
  EXPECT_TRUE(Shown());
  EXPECT_EQ(label->text, "升级!");
  EXPECT_EQ(label->color, glm::vec4(1.0f));
  Run(2.9);
  EXPECT_TRUE(Shown());
  EXPECT_FLOAT_EQ(Opacity(), 1.0f);
  // 2.9 + 0.6 = 3.5 s, half way through the fade, so alpha is near 0.5.
  Run(0.6);
  EXPECT_NEAR(label->color.a, 0.5f, 0.03f);
  EXPECT_EQ(glm::vec3(label->color), glm::vec3(1.0f));
  Run(0.45);
  EXPECT_TRUE(Shown());
  Run(0.1);
  EXPECT_FALSE(Shown());
}

TEST_F(PopupInfoTest, NewMessageWhileFadingShowsOpaqueAndRestartsTheTiming) {
  info->Show("first");
  Run(3.5);
  ASSERT_LT(label->color.a, 1.0f);
  info->Show("second");
  EXPECT_EQ(label->text, "second");
  EXPECT_FLOAT_EQ(Opacity(), 1.0f);
  Run(2.9);
  EXPECT_FLOAT_EQ(Opacity(), 1.0f);  // the first message's fade did not carry on
  Run(0.6);
  EXPECT_NEAR(label->color.a, 0.5f, 0.03f);
  Run(0.55);
  EXPECT_FALSE(Shown());
}

TEST_F(PopupInfoTest, MessageDuringTheFullTimeRestartsIt) {
  info->Show("first");
  Run(1.5);
  info->Show("second");
  // Counted from the second message, 3.9 s is just before the end at 4 s. Counted from the first
  // it would be 5.4 s, long hidden.
  Run(3.9);
  EXPECT_TRUE(Shown());
  Run(0.15);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace wh
