/*
 * Writes values and panic flags to an indicator and reads the effect off the two components it
 * drives: a fill image and an animator. The fixture builds the bar by hand and passes both
 * components to the indicator before any frame runs. The tests then check that the fill follows
 * the value, and that the panic flag is passed on only when it changes.
 */
#include "game/ui/indicator.h"

#include "tests/game/ui/hud_fixture.h"

namespace wh {
namespace {

class IndicatorTest : public test::HudTest {
 protected:
  IndicatorTest() {
    Object& bar = engine().CreateObject("HungerBar");
    fill = &engine().CreateObject("Fill", &bar).AddComponent<ImageWidget>();
    anim = &bar.AddComponent<Animator>();
    anim->controller = "hud_indicator";
    indicator = &bar.AddComponent<Indicator>();
    indicator->fill = fill;
    indicator->anim = anim;
  }

  ImageWidget* fill;
  Animator* anim;
  Indicator* indicator;
};

TEST_F(IndicatorTest, ValueSetsTheFillAmount) {
  indicator->SetValue(0.25f);
  EXPECT_FLOAT_EQ(fill->fill_amount, 0.25f);
  EXPECT_FLOAT_EQ(indicator->Value(), 0.25f);
  indicator->SetValue(1.0f);
  EXPECT_FLOAT_EQ(fill->fill_amount, 1.0f);
}

TEST_F(IndicatorTest, PanicReachesTheAnimatorOnlyWhenItChanges) {
  EXPECT_FALSE(indicator->Panic());
  indicator->SetPanic(true);
  EXPECT_TRUE(anim->GetBool("LOW"));
  engine().RunFrame(kFrame);
  EXPECT_EQ(anim->CurrentStateName(), "Low");

  // The animator is set back behind the indicator's back: a repeated write must not touch it again.
  anim->SetBool("LOW", false);
  indicator->SetPanic(true);
  EXPECT_FALSE(anim->GetBool("LOW"));
  EXPECT_TRUE(indicator->Panic());

  indicator->SetPanic(false);
  EXPECT_FALSE(indicator->Panic());
  // Raised directly on the animator, so the repeated false below must leave it true. Only the
  // true-then-false pair after that counts as a change and clears it.
  anim->SetBool("LOW", true);
  indicator->SetPanic(false);
  EXPECT_TRUE(anim->GetBool("LOW"));
  indicator->SetPanic(true);
  indicator->SetPanic(false);
  EXPECT_FALSE(anim->GetBool("LOW"));
  engine().RunFrame(kFrame);
  EXPECT_EQ(anim->CurrentStateName(), "Normal");
}

}  // namespace
}  // namespace wh
