// The tutorial overlay in the real game scene: opened by its HUD button, one press through its only step
// completes the level's task and resumes the game; a step that lifts a HUD element takes presses only
// there and puts the element back where it was.
#include "../scene_test.h"
#include "game/core/main_conroller.h"
#include "game/missions/task_controller.h"
#include "game/missions/tutorial_controller.h"

namespace wh::testing {
namespace {

// Runs the level-1 game scene, where the tutorial button exists. Both accessors look their
// component up on each call, so they go to the scene loaded at that moment.
class TutorialTest : public SceneTest {
 protected:
  TutorialTest() {
    // The level has to be set first, because loading the scene decides by it whether the tutorial
    // button exists.
    StaticData::MissionLevel = 1;
    engine.LoadSceneNow("game");
    engine.RunFrame(kFrame);
  }
  TutorialController& Tutorial() { return *Find("HUD/Tutorial").GetComponent<TutorialController>(); }
  TaskController& Task() { return *MainConroller::Instance()->task_controller; }
};

TEST_F(TutorialTest, OnePressThroughTheOnlyStepCompletesTheTaskClosesAndResumes) {
  int completed = 0;
  Task().OnComplete.Subscribe([&] { ++completed; });
  ASSERT_TRUE(Click("HUD/TutorialButton"));
  EXPECT_TRUE(Find("HUD/Tutorial").ActiveSelf());
  EXPECT_EQ(engine.GetTime().time_scale, 0) << "the game waits while the tutorial speaks";
  EXPECT_EQ(Find("HUD/Tutorial/Popup/Message").GetComponent<TextWidget>()->text,
            "点按地图将其打开。 点击任务按钮查看当前目标。 点按您的头像以打开特征菜单。");
  EXPECT_FALSE(Find("HUD/Tutorial/Arrow").ActiveSelf());
  const int experience = StaticData::ExpCurrent, level = StaticData::PlayerLevel;

  ASSERT_TRUE(Click("HUD/Tutorial/Clicker"));
  EXPECT_EQ(completed, 1);
  // A reward that lifts the player to the next level may leave less than 70 more in ExpCurrent, so
  // a raised level counts as paid too.
  EXPECT_TRUE(StaticData::ExpCurrent == experience + 70 || StaticData::PlayerLevel > level)
      << "the mission's 70 experience";
  EXPECT_FALSE(Find("HUD/Tutorial").ActiveSelf());
  EXPECT_FALSE(Find("HUD/TutorialButton").ActiveSelf()) << "its window closes with it";
  EXPECT_EQ(engine.GetTime().time_scale, 1);
  EXPECT_TRUE(Find("HUD/Stick").ActiveSelf());

  // A second Show after the last step must neither open the overlay nor complete the task again.
  Tutorial().Show();
  EXPECT_FALSE(Find("HUD/Tutorial").ActiveSelf()) << "a finished tutorial does not open again";
  EXPECT_EQ(completed, 1);
}

// Pressing through the tutorial wins the level, so it is offered only on the first, teaching mission.
TEST_F(SceneTest, TheTutorialButtonExistsOnlyOnTheFirstMission) {
  for (const int level : {0, 2, 30}) {
    StaticData::MissionLevel = level;
    engine.LoadSceneNow("game");
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.FindPath("HUD/TutorialButton"), nullptr) << "level " << level;
  }
}

TEST_F(TutorialTest, ALiftedElementTakesThePressesUntilPressedAndThenGoesBackToItsPlace) {
  TutorialController& tutorial = Tutorial();
  Object& pause = Find("HUD/Pause");
  Object* hud = pause.Parent();
  // Parent and index are kept before the lift, because the step moves the button under the
  // overlay; without the index it could come back in a different drawing order.
  const int index = pause.SiblingIndex();
  TutorialController::TutorialStep lifted;
  lifted.message = "one";
  lifted.refered_object = pause.GetComponent<Button>();
  // The values are x, y and a rotation about z: the arrow stands at (100, 50), turned by 45
  // degrees.
  lifted.arrow_value = {100, 50, 45};
  TutorialController::TutorialStep plain;
  plain.message = "two";
  tutorial.steps = {lifted, plain};
  // The overlay is opened by hand so that it runs these two steps in place of the scene's own one.
  tutorial.GetObject().SetActive(true);
  tutorial.ShowStep();

  EXPECT_EQ(pause.Parent(), &tutorial.GetObject()) << "drawn above the overlay";
  EXPECT_TRUE(Find("HUD/Tutorial/Arrow").ActiveSelf());
  EXPECT_EQ(Find("HUD/Tutorial/Arrow").GetComponent<RectTransform>()->anchored_position, glm::vec2(100, 50));
  EXPECT_NEAR(Find("HUD/Tutorial/Arrow").GetTransform().EulerAngles().z, 45, 1e-3);
  // The step has a refered_object, so a press elsewhere is refused and the index stays 0; pressing
  // that object moves it to 1.
  EXPECT_FALSE(Click("HUD/Tutorial/Clicker"));
  EXPECT_EQ(tutorial.step, 0);

  ASSERT_TRUE(ui.Click(pause));
  EXPECT_EQ(tutorial.step, 1);
  EXPECT_EQ(pause.Parent(), hud);
  EXPECT_EQ(pause.SiblingIndex(), index);
  EXPECT_EQ(Find("HUD/Tutorial/Popup/Message").GetComponent<TextWidget>()->text, "two");
  ASSERT_TRUE(Click("HUD/Tutorial/Clicker")) << "the full-screen button takes presses again";
  EXPECT_FALSE(tutorial.GetObject().ActiveSelf());
}

}  // namespace
}  // namespace wh::testing
