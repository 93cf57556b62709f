// Quest givers: the offer window, running quests, their counting and completion, and the quest arrow.
#include <string>

#include "game/core/static_data.h"
#include "game/missions/quest_controll.h"
#include "game/missions/quest_giver_ui.h"
#include "game/missions/task_giver.h"
#include "game/missions/task_giver_windows.h"
#include "game/ui/win_screen.h"
#include "tests/game/missions/mission_fixture.h"

namespace wh {
namespace {

// The points in these entries are paths into the fixture's scene, so this zone stands at (20, 0,
// 0). The description, "go to the big tree", is what the offer, the message and the list entry
// must show.
constexpr const char* kReach =
    R"({"description": "去大树", "action_req": "Reach", "point": "Points/Point 1", "radius": 4, "reward": 60})";
// There is no point, so a wolf killed anywhere counts. The value is the number still to kill, and
// it falls towards 0.
constexpr const char* kKillWolves =
    R"({"description": "猎杀2只狼", "action_req": "Kill", "quest_key_value": {"quest_key": "wolf", "value": 2},
        "reward": 80})";
constexpr const char* kKillInZone =
    R"({"description": "在池塘猎杀狼", "action_req": "Kill", "quest_key_value": {"quest_key": "wolf", "value": 2},
        "point": "Points/Point 2", "radius": 4})";
constexpr const char* kEatZebra =
    R"({"description": "吃斑马", "action_req": "Eat", "quest_key_value": {"quest_key": "zebra", "value": 3}})";
// The key is boar, yet a test below feeds it a mouse: for Eat quests inside their zone the key
// does not decide.
constexpr const char* kEatInZone =
    R"({"description": "在池塘吃东西", "action_req": "Eat", "quest_key_value": {"quest_key": "boar", "value": 3},
        "point": "Points/Point 2", "radius": 4})";

class QuestsTest : public test::MissionTest {
 protected:
  void StartWith(const std::string& catalogue, int mission = 0) {
    // The default mission 0 is free play, where the quest arrow works; mission 1 is used to show
    // that it stays off. Both tasks are Sleep, so the kills and meals raised by the tests leave
    // the level's own task alone.
    Start(mission, {.tasks = R"([{"action_req": "Sleep"}, {"action_req": "Sleep"}])", .quests = catalogue});
  }
  // The index is the position in the active list and shifts when a finished quest is removed; an
  // index past the end throws.
  QuestControll& Running(size_t i) { return *quests->ActiveQuestsList.at(i); }
  // Reads the running quest's own counter, which is separate from the catalogue entry it started
  // from.
  int Remaining(size_t i) { return Running(i).CurrentQuest.quest_key_value.value; }
  TaskGiverWindows& Window() { return *Find("HUD/Offer").GetComponent<TaskGiverWindows>(); }
};

TEST_F(QuestsTest, WalkingIntoTheGiverOffersAQuestThatAcceptingStarts) {
  StartWith(std::string("[") + kReach + "]");
  // The catalogue holds a single entry, so the text of the offer is known however the giver
  // chooses.
  Enter(*Find("Giver").GetComponent<TaskGiver>());
  EXPECT_TRUE(Active("HUD/Offer"));
  EXPECT_EQ(engine().GetTime().time_scale, 0);
  EXPECT_EQ(Text("HUD/Offer/Description"), "去大树");
  Find("HUD/Offer/Accept").GetComponent<Button>()->Click();
  EXPECT_FALSE(Active("HUD/Offer"));
  EXPECT_EQ(engine().GetTime().time_scale, 1);
  ASSERT_EQ(quests->ActiveQuestsList.size(), 1u);
  EXPECT_FALSE(Active("Giver")) << "hidden while the new quest runs";
  EXPECT_EQ(Text("HUD/Message"), "去大树");
  QuestControll& quest = Running(0);
  EXPECT_EQ(quest.GetObject().Parent(), &quests->GetObject());
  EXPECT_EQ(quest.GetTransform().Position(), glm::vec3(20, 0, 0)) << "the zone stands at the quest's point";
  QuestGiverUi* entry = quest.CurrentQuest.QuestGiverUi.Get();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetObject().Parent(), &Find("HUD/QuestList"));
  EXPECT_EQ(entry->task->text, "去大树");
  EXPECT_FALSE(entry->sliderComplete->GetObject().ActiveSelf()) << "a place shows no progress";

  Enter(*Find("Giver").GetComponent<TaskGiver>());
  EXPECT_FALSE(Active("HUD/Offer")) << "an accepted offer is pending";
}

TEST_F(QuestsTest, ClosingTheOfferResumesWithoutAQuest) {
  StartWith(std::string("[") + kReach + "]");
  // The window is opened by hand, without the giver, so this checks the closing button alone.
  Find("HUD/Offer").SetActive(true);
  Find("HUD/Offer/Cancel").GetComponent<Button>()->Click();
  EXPECT_FALSE(Active("HUD/Offer"));
  EXPECT_EQ(engine().GetTime().time_scale, 1);
  EXPECT_TRUE(quests->ActiveQuestsList.empty());
}

TEST_F(QuestsTest, AReachQuestPaysOnItsPanelAndLeavesTheListAtTheNextKill) {
  StartWith(std::string("[") + kReach + "]");
  quests->SetQuest(0);
  QuestControll& quest = Running(0);
  // The two Refs turn false once their objects are destroyed, so they can still be checked at the
  // end, when the plain reference to the quest no longer may be used.
  Ref<Object> entry = &quest.CurrentQuest.QuestGiverUi->GetObject();
  Ref<Object> zone = &quest.GetObject();
  Enter(quest);
  EXPECT_TRUE(quest.isComleted);
  EXPECT_TRUE(Active("Giver"));
  EXPECT_TRUE(Active("HUD/QuestWin"));
  EXPECT_EQ(Find("HUD/QuestWin").GetComponent<WinScreen>()->reward, 60);
  // The quest stays listed after it is completed, so its zone can still be entered; this second
  // entry must not pay again.
  Enter(quest);
  // The panel holds the reward first, and it reaches the gold while frames run: 200 + 60 = 260.
  Run(2);
  EXPECT_EQ(StaticData::GoldCurrent, 260) << "paid once, however often the zone is entered";
  EXPECT_EQ(quests->ActiveQuestsList.size(), 1u) << "still listed until the next kill or meal";
  // A mouse has nothing to do with the quest; the kill merely sets off the removal of finished
  // quests.
  spawner->OnDeath.Raise(&Creature({"mouse"}));
  EXPECT_TRUE(quests->ActiveQuestsList.empty());
  // The list shrinks during the event, but the zone and the entry are checked after one more
  // frame, once their destruction has taken effect.
  engine().RunFrame(kFrame);
  EXPECT_EQ(engine().FindPath("HUD/QuestList")->Children().size(), 0u);
  EXPECT_FALSE(entry) << "the entry's object is gone";
  EXPECT_FALSE(zone) << "and so is the quest's zone";
}

TEST_F(QuestsTest, KillsCountByKeyInsideTheZoneAndCompleteAtZero) {
  StartWith(std::string("[") + kKillWolves + "," + kKillInZone + "]");
  quests->SetQuest(0);
  quests->SetQuest(1);
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  EXPECT_EQ(Remaining(0), 1);
  EXPECT_EQ(Remaining(1), 2) << "outside its zone";
  spawner->OnDeath.Raise(&Creature({"zebra"}));
  EXPECT_EQ(Remaining(0), 1);
  EXPECT_EQ(Running(0).CurrentQuest.QuestGiverUi->progress->text, "1/2");
  Enter(Running(1));
  // One death counts for both quests: the first goes from 1 to 0 and completes, the second, now
  // inside its zone, from 2 to 1.
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  ASSERT_EQ(quests->ActiveQuestsList.size(), 1u) << "the finished one is removed at the end of the kill";
  // Index 0 now means the former second quest, which moved up when the first was removed.
  EXPECT_EQ(Remaining(0), 1);
  EXPECT_EQ(Find("HUD/QuestWin").GetComponent<WinScreen>()->reward, 80);
}

TEST_F(QuestsTest, AMealThatDoesNotCountForOneQuestStillCountsForTheNext) {
  StartWith(std::string("[") + kEatInZone + "," + kEatZebra + "]");
  quests->SetQuest(0);
  quests->SetQuest(1);
  // The first quest refuses this meal because the player is outside its zone, and the second still
  // drops from 3 to 2. Giving up at the first refusal would lose that count.
  spawner->OnEated.Raise(&Creature({"zebra"}));
  EXPECT_EQ(Remaining(0), 3);
  EXPECT_EQ(Remaining(1), 2);
  Enter(Running(0));
  // A mouse is neither boar nor zebra, yet both counters fall, unlike Kill quests, where the key
  // has to match.
  spawner->OnEated.Raise(&Creature({"mouse"}));
  EXPECT_EQ(Remaining(0), 2) << "inside its zone anything counts";
  EXPECT_EQ(Remaining(1), 1) << "so does everything for a quest without a zone";
}

TEST_F(QuestsTest, TheSameEntryAcceptedTwiceStartsBothTimesFromTheCatalogue) {
  StartWith(std::string("[") + kKillWolves + "]");
  quests->SetQuest(0);
  // The first copy falls to 1 before the entry is accepted again. If both shared the catalogue's
  // counter, the second would start at 1 and not at 2.
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  quests->SetQuest(0);
  EXPECT_EQ(Remaining(0), 1);
  EXPECT_EQ(Remaining(1), 2);
  EXPECT_EQ(quests->QuestsList[0].quest_key_value.value, 2);
}

TEST_F(QuestsTest, TheListEntrysButtonMakesTheArrowFollowItsQuest) {
  StartWith(std::string("[") + kReach + "," + kKillInZone + "]");
  quests->SetQuest(0);
  quests->SetQuest(1);
  // The quest accepted last is the followed one until a list entry is clicked.
  EXPECT_FALSE(Running(0).isCurrentQuest);
  EXPECT_TRUE(Running(1).isCurrentQuest);
  Running(0).CurrentQuest.QuestGiverUi->SetActiveQuest->Click();
  EXPECT_TRUE(Running(0).isCurrentQuest);
  EXPECT_FALSE(Running(1).isCurrentQuest);
  EXPECT_EQ(Text("HUD/Message"), "去大树");
  Run(0.05);
  Object& arrow = Find("QuestArrow");
  EXPECT_TRUE(arrow.ActiveSelf());
  const glm::vec3 forward = arrow.GetTransform().Forward();
  // At a pitch of 60 degrees the horizontal part of the direction is cos 60 = 0.5 and the vertical
  // part is -sin 60, about -0.87; the limits 0.4 and -0.8 leave a small margin.
  EXPECT_GT(forward.x, 0.4) << "towards the first quest's point at +x, pitched down by 60 degrees";
  EXPECT_LT(forward.y, -0.8);
  Enter(Running(0));
  Run(0.05);
  EXPECT_FALSE(arrow.ActiveSelf()) << "hidden inside the followed quest's zone";
}

TEST_F(QuestsTest, OnAMissionLevelTheQuestArrowIsLeftAlone) {
  StartWith(std::string("[") + kReach + "]", 1);
  quests->SetQuest(0);
  Run(0.1);
  EXPECT_FALSE(Active("QuestArrow"));
}

TEST_F(QuestsTest, QuestsOfOtherKindsAndQuestsOfNothingNeverComplete) {
  // Two entries that can be accepted but not finished: Sleep is not a kind that quests count, and
  // a Kill quest for 0 wolves shows "0/0" and stays open even after a wolf dies.
  StartWith(R"([{"action_req": "Sleep", "quest_key_value": {"quest_key": "wolf", "value": 1}},
               {"action_req": "Kill", "quest_key_value": {"quest_key": "wolf", "value": 0}}])");
  quests->SetQuest(0);
  quests->SetQuest(1);
  EXPECT_EQ(Running(1).CurrentQuest.QuestGiverUi->progress->text, "0/0");
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  spawner->OnEated.Raise(&Creature({"wolf"}));
  EXPECT_EQ(quests->ActiveQuestsList.size(), 2u);
  // The giver stays hidden because both quests are still running.
  EXPECT_FALSE(Active("Giver"));
  EXPECT_FALSE(Active("HUD/QuestWin"));
}

}  // namespace
}  // namespace wh
