#include "game/ui/damage_popup.h"

#include "tests/game/ui/hud_fixture.h"

namespace wh {
namespace {

// The flash uses the game's own controller: "Flash" lasts 0.4 s and its end event calls AE_Hide.
class DamagePopupTest : public test::HudTest {
 protected:
  DamagePopupTest() {
    Object& object = engine().CreateObject("DamageFlash");
    object.SetActive(false);
    anim = &object.AddComponent<Animator>();
    anim->controller = "damage_flash";
    popup = &object.AddComponent<DamagePopup>();
    popup->anim = anim;
  }

  bool Shown() const { return popup->GetObject().ActiveSelf(); }

  Animator* anim;
  DamagePopup* popup;
};

TEST_F(DamagePopupTest, ShowFlashesOnceAndTheClipEndHidesIt) {
  popup->Show();
  EXPECT_TRUE(Shown());
  Run(0.3);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(anim->CurrentStateName(), "Flash");
  Run(0.2);
  EXPECT_FALSE(Shown());

  popup->Show();  // the next hit flashes again from the start
  Run(0.3);
  EXPECT_TRUE(Shown());
  Run(0.2);
  EXPECT_FALSE(Shown());
}

TEST_F(DamagePopupTest, HitWhileFlashingRestartsTheFlash) {
  popup->Show();
  Run(0.3);
  popup->Show();
  Run(0.3);
  EXPECT_TRUE(Shown());
  Run(0.2);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace wh
