// A hand-placed creature that sleeps until the player comes near, then counts as the main spawner's.
#include "game/spawning/confine_bot.h"

#include "tests/game/player/player_fixture.h"

namespace wh::test {
namespace {

class ConfineBotTest : public PlayerTest {
 protected:
  ConfineBotTest() {
    StartLevel(R"({"prefab": "boar", "name": "Penned", "position": [0, 0, 150],
                   "components": [{"type": "ConfineBot"}]},)");
    Frames(2);
    boar = &Get<NPCBehaviour>("Penned");
    confine = &Get<ConfineBot>("Penned");
    boar->rb()->is_kinematic = true;  // stands exactly where it is put
  }
  // Puts the boar `distance` units in front of the player and runs a frame.
  void At(float distance) {
    boar->SetPosition(player->position() + glm::vec3(0, 0, distance));
    Frames(1);
  }

  NPCBehaviour* boar = nullptr;
  ConfineBot* confine = nullptr;
};

TEST_F(ConfineBotTest, ItWakesOnceWhenThePlayerComesCloserThanTheDistance) {
  At(100);
  EXPECT_FALSE(confine->init);
  EXPECT_EQ(boar->HP(), 0) << "asleep";
  At(99.9f);
  EXPECT_TRUE(confine->init);
  EXPECT_EQ(boar->HP(), boar->max_hp);
  EXPECT_TRUE(boar->IsRoutineRunning("cr_StateTimer"));

  boar->TakeDamage(5);
  At(150);
  At(20);
  EXPECT_EQ(boar->HP(), boar->max_hp - 5) << "woken only once";
}

TEST_F(ConfineBotTest, ItsDeathIsTheMainSpawnersAndItsMealCountsForTheMission) {
  At(10);
  std::vector<NPCBehaviour*> deaths;
  level->spawn_controller->OnDeath.Subscribe([&](NPCBehaviour* npc) { deaths.push_back(npc); });
  boar->dontDestroy = true;
  boar->TakeDamage(10000);
  EXPECT_EQ(deaths, std::vector<NPCBehaviour*>{boar});
  EXPECT_FALSE(boar->dontDestroy);

  TaskController& tasks = *level->task_controller;
  tasks.tasks = {Task{"", TaskAction::Eat, {"Boar", 1}, nullptr, nullptr, 0, 0}};
  tasks.SetTask(0);
  int completed = 0;
  tasks.OnComplete.Subscribe([&] { ++completed; });
  Ref<Object> penned = &boar->GetObject();
  boar->OnEat.Raise(boar);
  Frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(penned) << "eaten, it is gone";
}

}  // namespace
}  // namespace wh::test
