/*
 * Checks a button's cool-down: starting it disables the button and shows a full overlay, which
 * drains with game time until the button works again. The fixture joins button, overlay and
 * cool-down of 2 seconds, and binds the click to StartCD by name as a scene would. The tests start
 * it by a click or a direct call, then step time and read the overlay's fill.
 */
#include "game/ui/cd_button.h"

#include "tests/game/ui/hud_fixture.h"

namespace wh {
namespace {

class CdButtonTest : public test::HudTest {
 protected:
  CdButtonTest() {
    Object& object = engine().CreateObject("AttackButton");
    button = &object.AddComponent<Button>();
    fill = &engine().CreateObject("Overlay", &object).AddComponent<ImageWidget>();
    fill->SetEnabled(false);
    cd = &object.AddComponent<CD_Button>();
    cd->button = button;
    cd->fill = fill;
    cd->Init(2.0f);
    button->click_bindings.push_back({&object, "CD_Button", "StartCD", {}});
  }

  bool Ready() const { return button->interactable && !fill->Enabled(); }

  Button* button;
  ImageWidget* fill;
  CD_Button* cd;
};

TEST_F(CdButtonTest, PressGreysOutAndTheOverlayEmptiesOverTheCoolDown) {
  EXPECT_FLOAT_EQ(cd->time, 2.0f);
  ASSERT_TRUE(Ready());
  button->Click();  // through the scene binding
  EXPECT_FALSE(button->interactable);
  EXPECT_TRUE(fill->Enabled());
  EXPECT_FLOAT_EQ(fill->fill_amount, 1.0f);

  Run(0.5);
  EXPECT_NEAR(fill->fill_amount, 0.75f, 0.01f);
  Run(1.0);
  EXPECT_NEAR(fill->fill_amount, 0.25f, 0.01f);
  EXPECT_FALSE(button->interactable);
  // 0.5 + 1.0 + 0.55 makes 2.05 seconds, just past the cool-down.
  Run(0.55);
  EXPECT_TRUE(Ready());
}

TEST_F(CdButtonTest, StandsStillWhileThePauseHoldsGameTime) {
  button->Click();
  Run(1.0);
  engine().GetTime().time_scale = 0;
  // Frames are counted here because Run waits for game time to advance and would never return at a
  // time scale of 0.
  for (int i = 0; i < 180; ++i) engine().RunFrame(kFrame);
  EXPECT_FALSE(button->interactable);
  EXPECT_NEAR(fill->fill_amount, 0.5f, 0.01f);
  engine().GetTime().time_scale = 1;
  Run(1.05);
  EXPECT_TRUE(Ready());
}

// A cool-down started again mid-way runs its full length from then on.
TEST_F(CdButtonTest, SecondStartRestartsTheCoolDown) {
  cd->StartCD();
  Run(1.5);
  cd->StartCD();
  EXPECT_FLOAT_EQ(fill->fill_amount, 1.0f);
  // 2.5 seconds after the first start but only 1 after the second, so half of the overlay must be
  // left.
  Run(1.0);
  EXPECT_FALSE(button->interactable);
  EXPECT_NEAR(fill->fill_amount, 0.5f, 0.01f);
  Run(1.05);
  EXPECT_TRUE(Ready());
}

}  // namespace
}  // namespace wh
