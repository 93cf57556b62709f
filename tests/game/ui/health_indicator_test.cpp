/*
 * Checks a health bar made of two sprites: its value stretches the fill, Show and Hide fade both
 * sprites, and each frame turns the bar towards the camera. Init has to come first, as it records
 * the fill's full width that SetValue multiplies. The fixture uses a full width of 2 and a fade of
 * half a second, from which the expected numbers follow.
 */
#include "game/ui/health_indicator.h"

#include "engine/render/camera_component.h"
#include "tests/game/ui/hud_fixture.h"

namespace wh {
namespace {

class HealthIndicatorTest : public test::HudTest {
 protected:
  HealthIndicatorTest() {
    Object& bar = engine().CreateObject("HealthBar");
    back = &engine().CreateObject("Back", &bar).AddComponent<SpriteRenderer>();
    fill = &engine().CreateObject("Fill", &bar).AddComponent<SpriteRenderer>();
    fill->GetTransform().SetLocalScale({2.0f, 3.0f, 1.0f});
    back->color = fill->color = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);  // a tint the fades replace
    health = &bar.AddComponent<HealthIndicator>();
    health->sr_fill = fill;
    health->sr_back = back;
    health->anim_time = 0.5f;
  }

  SpriteRenderer* back;
  SpriteRenderer* fill;
  HealthIndicator* health;
};

TEST_F(HealthIndicatorTest, ValueScalesTheFillAgainstTheScaleFoundAtInit) {
  health->Init();
  EXPECT_TRUE(health->inited);
  EXPECT_FLOAT_EQ(health->base_x_scale, 2.0f);
  health->SetValue(0.5f);
  // The width is 2 * 0.5 = 1. Height and depth are set to 1 whatever they were, so the 3 given in
  // the fixture is gone.
  EXPECT_EQ(fill->GetTransform().LocalScale(), glm::vec3(1.0f, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(health->GetValue(), 0.5f);

  // A creature reused from the pool calls Init again with a shrunk bar: the full scale stays.
  health->Init();
  // The fill is 1 wide at this moment. Were that taken as the new full width, a value of 1 would
  // show half a bar.
  EXPECT_FLOAT_EQ(health->base_x_scale, 2.0f);
  health->SetValue(1.0f);
  EXPECT_FLOAT_EQ(fill->GetTransform().LocalScale().x, 2.0f);
  health->SetValue(0.0f);
  EXPECT_FLOAT_EQ(fill->GetTransform().LocalScale().x, 0.0f);
  EXPECT_FLOAT_EQ(health->GetValue(), 0.0f);
}

TEST_F(HealthIndicatorTest, ShowFadesInAndHideFadesOutInWhite) {
  health->Init();
  health->Show();
  Run(0.25);
  // Half of the fade time gives half the opacity. One frame changes it by about 0.033, so the
  // tolerance allows for a frame more or less.
  EXPECT_NEAR(fill->color.a, 0.5f, 0.04f);
  EXPECT_EQ(glm::vec3(fill->color), glm::vec3(1.0f));
  EXPECT_EQ(back->color, fill->color);
  Run(0.3);
  // The last step may carry the opacity slightly past 1, and past 0 when hiding, so the ends are
  // compared as bounds.
  EXPECT_GE(fill->color.a, 1.0f);
  EXPECT_FALSE(health->IsRoutineRunning("cr_Show"));

  health->Hide();
  Run(0.25);
  EXPECT_NEAR(back->color.a, 0.5f, 0.04f);
  Run(0.3);
  EXPECT_LE(back->color.a, 0.0f);
  EXPECT_FALSE(health->IsRoutineRunning("cr_Hide"));
  // Hiding only fades the sprites; the object stays switched on.
  EXPECT_TRUE(health->GetObject().ActiveSelf());
}

TEST_F(HealthIndicatorTest, TurnsAboutTheVerticalAxisToFaceTheCamera) {
  Object& camera = engine().CreateObject("Camera");
  camera.AddComponent<CameraComponent>();
  // The camera is 5 units higher than the bar as well as 10 aside, so a bar that tilted towards it
  // would fail the checks on x and y.
  camera.GetTransform().SetPosition({10.0f, 6.0f, 0.0f});
  health->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
  engine().RunFrame(kFrame);
  const glm::vec3 euler = health->GetTransform().EulerAngles();
  EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
  EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
  const glm::vec3 forward = health->GetTransform().Forward();
  EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
}

TEST_F(HealthIndicatorTest, FacesTheCameraFromEveryQuarterAndRightBehind) {
  Object& camera = engine().CreateObject("Camera");
  camera.AddComponent<CameraComponent>();
  health->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
  // Around the circle, at the turning points of the formulas (straight ahead, aside, right behind from
  // either side) and a hair off each.
  const glm::vec2 places[] = {{0, 10},      {1e-4f, 10},  {10, 0},       {7, -7},      {0, -10},
                              {-0.0f, -10}, {1e-4f, -10}, {-1e-4f, -10}, {-10, 1e-4f}, {-3, 9}};
  for (const glm::vec2& at : places) {
    camera.GetTransform().SetPosition({at.x, 6.0f, at.y});
    engine().RunFrame(kFrame);
    const glm::vec3 forward = health->GetTransform().Forward();
    // The places are x and z pairs and the bar stands at x = z = 0, so the normalized place is the
    // wanted direction, with its y compared to the forward z.
    const glm::vec2 wanted = glm::normalize(at);
    EXPECT_NEAR(forward.x, wanted.x, 1e-5f) << at.x << ", " << at.y;
    EXPECT_NEAR(forward.z, wanted.y, 1e-5f) << at.x << ", " << at.y;
    EXPECT_NEAR(forward.y, 0.0f, 1e-6f);
    // A rotation quaternion must keep unit length, or it would scale the bar as well as turn it.
    EXPECT_NEAR(glm::length(health->GetTransform().Rotation()), 1.0f, 1e-6f);
  }
}

}  // namespace
}  // namespace wh
