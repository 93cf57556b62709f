// The level's start-up order, seen through its effects: one kill and one meal through the real chain of
// handlers are paid first, then offered to the player as food, then counted by the mission, the
// achievements and the quests, in that order.
#include <string>
#include <vector>

#include "engine/ui/image_widget.h"
#include "game/core/static_data.h"
#include "game/missions/quest_controll.h"
#include "tests/game/missions/mission_fixture.h"

namespace wh {
namespace {

// Raises one event and takes a snapshot of the game from inside the completion handlers of the
// mission and of the quest. What a snapshot finds already changed ran before that handler, and
// what still has its old value runs later, so the order of the chain can be read from the numbers.
// The tasks, quests and achievements are therefore chosen so that a single kill or meal finishes
// the mission and the quest but only lowers the achievement's count.
class LevelStartupTest : public test::MissionTest {
 protected:
  // What each later handler finds already done when it runs.
  struct Seen {
    int gold = 0;
    bool eat_button = false;
    // -1 cannot be mistaken for a finished count of 0.
    int mission_left = -1;
    int achievement_left = -1;
  };
  // Has to be called inside a handler: once the event is over, all counts have moved and the order
  // is lost.
  Seen Now() {
    return {StaticData::GoldCurrent, eat_button && eat_button->ActiveSelf(),
            tasks->current_task.task_key_value.value, achievements->achievement[0].task_keys_values.value};
  }
  void GiveThePlayerAnEatButton() {
    eat_button = &engine().CreateObject("EatButton");
    // Starts hidden, so that finding it active proves the player's handler has run.
    eat_button->SetActive(false);
    player->btn_eat_image = &eat_button->AddComponent<ImageWidget>();
  }
  Object* eat_button = nullptr;
};

TEST_F(LevelStartupTest, AKillIsPaidThenOfferedThenCountedByMissionAchievementsAndQuestsInThatOrder) {
  Start(1, {.tasks = R"([{}, {"action_req": "Kill", "task_key_value": {"task_key": "wolf", "value": 1}}])",
            .quests = R"([{"action_req": "Kill", "quest_key_value": {"quest_key": "wolf", "value": 1}}])",
            .achievements = R"([{"name": "a", "achievementType": "Kill",
                                 "task_keys_values": {"task_key": "wolf", "value": 3}}])"});
  // Comes after Start, which sets up the player that receives the button.
  GiveThePlayerAnEatButton();
  quests->SetQuest(0);
  // Worth 10 gold, which makes the payment visible as 210.
  NPCBehaviour& wolf = Creature({"wolf"}, 10);
  wolf.enable_to_eat = false;
  // The wolf must be in reach before it dies, since the death only renews the player's offer for a
  // creature already there.
  player->Interractable_Enter(&wolf);  // in reach while alive: an enemy, nothing to eat
  ASSERT_FALSE(eat_button->ActiveSelf());

  std::vector<Seen> at_mission, at_quest;
  // The handlers write into local vectors by reference, so these must outlive the raise below.
  tasks->OnComplete.Subscribe([&] { at_mission.push_back(Now()); });
  quests->OnCompleteQuest.Subscribe([&](QuestControll*) { at_quest.push_back(Now()); });
  wolf.enable_to_eat = true;  // what its death does to it
  spawner->OnDeath.Raise(&wolf);

  ASSERT_EQ(at_mission.size(), 1u);
  EXPECT_EQ(at_mission[0].gold, 210) << "the reward came first";
  EXPECT_TRUE(at_mission[0].eat_button) << "then the player's offer of the corpse";
  EXPECT_EQ(at_mission[0].mission_left, 0) << "then the mission";
  // Still 3 here and 2 in the quest's snapshot, which places the achievements between the two.
  EXPECT_EQ(at_mission[0].achievement_left, 3) << "the achievements come after the mission";
  ASSERT_EQ(at_quest.size(), 1u);
  EXPECT_EQ(at_quest[0].achievement_left, 2) << "and the quests after the achievements";
}

TEST_F(LevelStartupTest, AMealIsCountedByTheMissionThenTheAchievementsThenTheQuests) {
  Start(1, {.tasks = R"([{}, {"action_req": "Eat", "task_key_value": {"task_key": "zebra", "value": 1}}])",
            .quests = R"([{"action_req": "Eat", "quest_key_value": {"quest_key": "zebra", "value": 1}}])",
            .achievements = R"([{"name": "b", "achievementType": "Eat",
                                 "task_keys_values": {"task_key": "all", "value": 3}}])"});
  quests->SetQuest(0);
  std::vector<Seen> at_mission, at_quest;
  tasks->OnComplete.Subscribe([&] { at_mission.push_back(Now()); });
  quests->OnCompleteQuest.Subscribe([&](QuestControll*) { at_quest.push_back(Now()); });
  // No eat button is given in this test, so Now meets a null pointer and reports false for it.
  spawner->OnEated.Raise(&Creature({"zebra"}));
  ASSERT_EQ(at_mission.size(), 1u);
  EXPECT_EQ(at_mission[0].achievement_left, 3);
  ASSERT_EQ(at_quest.size(), 1u);
  EXPECT_EQ(at_quest[0].mission_left, 0);
  EXPECT_EQ(at_quest[0].achievement_left, 2);
}

TEST_F(LevelStartupTest, ATaskCompleteWhenSetReachesOnlyTheAchievements) {
  // Level 3 takes entry 3, and the empty entries fill the places before it. With nothing to kill,
  // the task is complete as soon as it is set.
  Start(3, {.tasks =
                R"([{}, {}, {}, {"action_req": "Kill", "task_key_value": {"task_key": "wolf", "value": 0}}])",
            .achievements =
                R"([{"name": "c", "achievementType": "PassQuest", "task_keys_values": {"value": 3}}])"});
  EXPECT_TRUE(achievements->achievement[0].isActive);
  // The achievement was reached, but the usual win did not follow: no log line, and the highest
  // level stays at 1.
  EXPECT_EQ(log->Count("WIN"), 0u);
  EXPECT_EQ(StaticData::HigestLevel, 1);
}

}  // namespace
}  // namespace wh
