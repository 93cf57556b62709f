// The creature's state machine, damage and death, chasing and fleeing, and the attack cycle through the
// shipped creature animator, on the real creature prefabs in a level around the player.
#include <fstream>
#include <glm/gtx/norm.hpp>

#include "engine/core/scene_validator.h"
#include "engine/core/type_registry.h"
#include "game/creatures/animation_event_ref.h"
#include "game/creatures/npc_auto_battle_range.h"
#include "tests/game/player/player_fixture.h"

namespace wh::test {
namespace {

// Adds to the player fixture a way to start a level around one creature whose fields a test can
// set, and short readers for the values the tests compare.
class CreatureTest : public PlayerTest {
 protected:
  // A level with one creature of prefab `kind` standing `distance` units in front of the player.
  NPCBehaviour& Place(const std::string& kind, float distance, const Json& fields = Json::object()) {
    // Each field becomes one override record: {"max_hp", 20} turns into component "NPCBehaviour",
    // field "max_hp", value 20. With no fields the list stays empty and the prefab's own values
    // hold.
    Json overrides = Json::array();
    for (const auto& [field, value] : fields.items()) {
      overrides.push_back({{"component", "NPCBehaviour"}, {"field", field}, {"value", value}});
    }
    Json use = {
        {"prefab", kind}, {"name", "Beast"}, {"position", {0, 0, distance}}, {"overrides", overrides}};
    // The level text takes objects that each end in a comma, so several can be joined, as the wall
    // test does.
    StartLevel(use.dump() + ",");
    NPCBehaviour& npc = Get<NPCBehaviour>("Beast");
    // Called by hand so that hit points, state and routines can be read straight after Place,
    // without running a frame first.
    npc.Init();
    return npc;
  }
  float Z(NPCBehaviour& npc) { return npc.position().z; }
  int Health() { return stats()[StatType::health]; }
};

TEST_F(CreatureTest, InitStartsIdleAsALivingEnemyWithFullHitPoints) {
  NPCBehaviour& zebra = Place("zebra", 30);
  EXPECT_EQ(zebra.HP(), zebra.max_hp);
  EXPECT_EQ(zebra.State(), NPCBehaviour::States::Idle);
  EXPECT_EQ(zebra.interractale_type(), InterractableType::Enemy);
  EXPECT_TRUE(zebra.anim->GetBool("Idle"));
  EXPECT_FALSE(zebra.rb()->is_kinematic);
  EXPECT_TRUE(zebra.IsRoutineRunning("cr_StateTimer"));
  EXPECT_TRUE(zebra.IsRoutineRunning("cr_CheckRange"));
}

TEST_F(CreatureTest, HitsProvokeClampAndKillOnce) {
  struct Case {
    const char* kind;
    bool coward;
    NPCBehaviour::States provoked;
  };
  // The coward field decides where a hit leads: false to Agressive, true to Panic. It is
  // overridden, so the cases do not hang on the prefabs' own values.
  for (const Case& c : {Case{"boar", false, NPCBehaviour::States::Agressive},
                        Case{"zebra", true, NPCBehaviour::States::Panic}}) {
    SCOPED_TRACE(c.kind);
    NPCBehaviour& npc = Place(c.kind, 30, {{"max_hp", 20}, {"coward", c.coward}});
    int deaths = 0;
    npc.OnDeath.Subscribe([&](NPCBehaviour*) { ++deaths; });
    npc.TakeDamage(-5);  // never heals, still provokes
    EXPECT_EQ(npc.HP(), 20);
    EXPECT_EQ(npc.State(), c.provoked);
    EXPECT_TRUE(npc.agressive);
    // The popup puts a minus in front of the amount passed in, so -5 reads "--5"; it shows the raw
    // damage, not the zero points lost.
    EXPECT_EQ(FloatingTexts().back(), "--5");
    npc.TakeDamage(7);
    EXPECT_EQ(npc.HP(), 13);
    // The indicator holds a fraction of max_hp, here 13 / 20 = 0.65.
    EXPECT_NEAR(npc.indicator->GetValue(), 13.0f / 20.0f, 1e-4f);
    npc.TakeDamage(100);  // more than is left
    EXPECT_EQ(npc.HP(), 0);
    EXPECT_TRUE(npc.Dead());
    EXPECT_TRUE(npc.isDead);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(npc.interractale_type(), InterractableType::Food) << "the corpse is food";
    EXPECT_TRUE(npc.rb()->is_kinematic);
    EXPECT_FALSE(npc.IsRoutineRunning("cr_CheckRange"));
    // Hit points, type and routines have changed inside TakeDamage itself; the animator needs
    // frames to reach its state.
    Frames(2);
    EXPECT_EQ(npc.anim->CurrentStateName(), "Death");
    npc.TakeDamage(5);
    EXPECT_EQ(deaths, 1) << "a corpse ignores hits";
    // A dead creature refuses the new state. What is read back is Idle, not the Agressive or Panic
    // that the first hit caused.
    npc.SetState(NPCBehaviour::States::Walk);
    EXPECT_EQ(npc.State(), NPCBehaviour::States::Idle);
  }
}

TEST_F(CreatureTest, ACorpseWithoutEatableCorpseStaysAnEnemy) {
  NPCBehaviour& npc = Place("wolf", 30, {{"eatable_corpse", false}});
  // With the flag off, death leaves the type that a living creature has, where the boar and the
  // zebra above turned into Food.
  npc.TakeDamage(1000);
  EXPECT_EQ(npc.interractale_type(), InterractableType::Enemy);
}

TEST_F(CreatureTest, AnObjectConfiguredAsFoodOnlyGetsItsHitPoints) {
  NPCBehaviour& npc = Place("boar", 30, {{"obj_interractable_type", "Food"}});
  EXPECT_TRUE(npc.isEat);
  EXPECT_EQ(npc.HP(), npc.max_hp);
  // Food has no states to step through, so Init leaves the timer off.
  EXPECT_FALSE(npc.IsRoutineRunning("cr_StateTimer"));
  EXPECT_TRUE(npc.enable_to_eat);
}

TEST_F(CreatureTest, WithoutMobilityItStaysIdleAndTheTimerWaitsExactly) {
  // Equal bounds take chance out of the timer: a wait lasts 0.5 s, so the 3 s below cover several
  // waits, and with mobility 0 they end in Idle again.
  NPCBehaviour& npc = Place("boar", 30, {{"mobility", 0}, {"min_state_time", 0.5}, {"max_state_time", 0.5}});
  const glm::vec3 start = npc.position();
  Run(3);
  EXPECT_EQ(npc.State(), NPCBehaviour::States::Idle);
  // Height is left out of the distance, so settling on the ground does not count as walking.
  EXPECT_LT(glm::distance(glm::vec2(start.x, start.z), glm::vec2(npc.x(), npc.z())), 0.05f);
  // With mobility 1 every timer ends in Walk, and a walker goes forward at walk_speed.
  npc.mobility = 1;
  // Longer than one wait, so the timer runs out at least once wherever it stood when mobility
  // changed.
  Run(0.6);
  EXPECT_EQ(npc.State(), NPCBehaviour::States::Walk);
  EXPECT_FALSE(npc.anim->GetBool("Idle"));
}

TEST_F(CreatureTest, AChaserAdvancesOutsideAttackRangeAndOnlyTurnsInsideIt) {
  // Facing away from the player, far outside attack range.
  NPCBehaviour& wolf =
      Place("wolf", 12, {{"attack_range", 3}, {"calm_down_distance", 100}, {"dash_speed", 5}});
  wolf.trans().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  wolf.ToBattleState();
  ASSERT_EQ(wolf.State(), NPCBehaviour::States::Agressive);
  Run(1);
  // At dash_speed 5 a second could cover about 5 units; asking for 1 leaves time to turn and get
  // going.
  EXPECT_LT(Z(wolf), 12 - 1.0f) << "it came closer";
  EXPECT_GT(glm::dot(wolf.trans().Forward(), glm::vec3(0, 0, -1)), 0.9f) << "it faces the player";
  // From 12 down to 3 is about 9 units, or 1.8 s at full speed, so 3.5 s in total is ample to
  // arrive.
  Run(2.5);
  ASSERT_TRUE(wolf.AttackRange());
  const float stopped = Z(wolf);
  Run(0.5);
  EXPECT_NEAR(Z(wolf), stopped, 0.05f) << "inside attack range it does not advance";
  EXPECT_LT(wolf.DistanceToPlayer(), 3.0f);
}

TEST_F(CreatureTest, AChaserStopsAtAWallInItsWayInsteadOfBeingPushedBackOutOfIt) {
  // A wall between the player and a wolf dashing at it: faces at z = 5.5 and 6.5.
  const std::string wall =
      R"({"name": "Wall", "position": [0, 1, 6], "components": [{"type": "BoxCollider", "size": [20, 4, 1]}]},)";
  Json use = {{"prefab", "wolf"}, {"name", "Beast"}, {"position", {0, 0, 12}}};
  StartLevel(wall + use.dump() + ",");
  NPCBehaviour& wolf = Get<NPCBehaviour>("Beast");
  wolf.Init();
  wolf.trans().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  wolf.ToBattleState();
  float deepest = 0;
  for (int frame = 0; frame < 120; ++frame) {
    Frames(1);
    // The wolf comes from the larger z, so its front is the smallest z of its bounds. A front at
    // 6.4 would be 0.1 deep; before the wall the value is negative and the 0 stands. It is taken
    // after each frame, because a wolf that went in and was pushed out again would still end in
    // the right place.
    deepest = std::max(deepest, 6.5f - wolf.bounds().min.z);
  }
  EXPECT_LT(deepest, 0.01f) << "never inside the wall";
  EXPECT_NEAR(wolf.bounds().min.z, 6.5f, 0.05f) << "standing against it";
  EXPECT_NEAR(wolf.position().x, 0.0f, 0.05f) << "head-on: nothing to slide along";
}

TEST_F(CreatureTest, ItAttacksThroughItsAnimatorAndArmsTheNextAttackAfterItsCooldown) {
  // At 2.5 units the wolf starts inside its attack range of 4, so no approach delays the first
  // bite.
  NPCBehaviour& wolf = Place("wolf", 2.5f, {{"attack_range", 4}, {"damage", 7}, {"attack_cd", 2}});
  int bites = 0;
  // The comparison adds 1 only when the reported attacker is this wolf.
  player->OnAttackEnemy.Subscribe([&](NPCBehaviour* by) { bites += by == &wolf; });
  const int full = Health();
  wolf.ToBattleState();
  Run(2);
  EXPECT_EQ(bites, 1) << "one attack per entry into the attack state";
  EXPECT_LT(Health(), full);
  // With attack_cd 2, the second bite has to fall between 2 s and 3 s after the battle began.
  Run(1);
  EXPECT_EQ(bites, 2) << "armed again after the cooldown";
}

TEST_F(CreatureTest, ACowardRunsOffAndCalmsDownBeyondItsDistance) {
  NPCBehaviour& zebra = Place("zebra", 5, {{"calm_down_distance", 12}, {"dash_speed", 8}});
  // coward is not overridden here, so the Panic below rests on the prefab's own value.
  zebra.TakeDamage(1);
  ASSERT_EQ(zebra.State(), NPCBehaviour::States::Panic);
  // Getting from 5 to beyond 12 takes about 7 units, under a second at dash_speed 8; the rest is
  // room for turning and calming down.
  Run(4);
  EXPECT_EQ(zebra.State(), NPCBehaviour::States::Idle);
  EXPECT_FALSE(zebra.agressive) << "calmed down, it no longer provokes itself";
  EXPECT_GT(zebra.DistanceToPlayer(), 12.0f);
}

TEST_F(CreatureTest, ABattleRangeWatchProvokesFromTheFirstSecondAndCountsTheEdgeAsOutside) {
  // dash_speed 0 keeps the lion where it stands, and agressive false with distanceAgressive 0
  // leaves the provoking to the watch.
  NPCBehaviour& lion =
      Place("lion", 6,
            {{"calm_down_distance", 100}, {"agressive", false}, {"distanceAgressive", 0}, {"dash_speed", 0}});
  auto* watch = lion.GetObject().GetComponent<NPCAutoBattleRange>();
  ASSERT_NE(watch, nullptr);
  // The range is kept squared: 100 means 10 units, and the lion at about 6 units is well inside.
  watch->agrro_range_sqr = 100;
  Run(0.9);
  EXPECT_EQ(lion.State(), NPCBehaviour::States::Idle) << "the first test comes after one second";
  Run(0.2);
  EXPECT_EQ(lion.State(), NPCBehaviour::States::Agressive);
  const float d2 = glm::distance2(player->position(), lion.position());
  // Using the measured squared distance as the range makes both sides equal, so only a strict
  // "less than" counts the lion as outside. The calm_down_distance of 100 is far off, so the
  // return to Idle comes from the watch.
  watch->agrro_range_sqr = d2;  // exactly at the range: outside
  Run(1.0);
  EXPECT_EQ(lion.State(), NPCBehaviour::States::Idle);
}

TEST(AnimationEventRef, ASlotCallsItsCallbackOnlyWhenOneIsRegistered) {
  AnimationEventRef relay;
  int calls = 0;
  relay.Method1();  // nothing registered
  // Callbacks fill the slots from Method1 on; with one given, Method2 and Method6 have nothing to
  // call.
  relay.Init({[&] { ++calls; }});
  relay.Method2();
  relay.Method6();
  EXPECT_EQ(calls, 0);
  relay.Method1();
  EXPECT_EQ(calls, 1);
  relay.Init({[&] { calls += 10; }, [&] { calls += 100; }});
  relay.Method2();
  // 1 from before plus 100 from the new second callback. Had Init appended instead, slot 2 would
  // hold the += 10 and the sum would be 11.
  EXPECT_EQ(calls, 101) << "Init replaces the callbacks";
}

// The scene validator on a real creature prefab with one field set wrong per case: the field's flags and
// the creature's own rules each give their line.
TEST_F(CreatureTest, TheValidatorNamesEachCreatureFieldThatBreaksItsRules) {
  struct Case {
    Json fields;
    std::string line;  // after the object and component
  };
  // A case breaks one rule, so that one line is expected. The state times are set as a pair, 7
  // against 6, because their rule compares the two.
  const Case cases[] = {
      {{{"mobility", 1.5}}, R"(field "mobility": 1.5 is out of range: use a value from 0 to 1)"},
      {{{"walk_speed", -1}}, R"(field "walk_speed": -1 is out of range: use 0 or more (m/s))"},
      {{{"min_state_time", 7}, {"max_state_time", 6}},
       R"(field "max_state_time": is below min_state_time: make it at least as long)"},
      {{{"max_hp", 0}},
       R"(field "max_hp": a living creature needs at least 1 hit point: set it to 1 or more)"},
      {{{"anim", nullptr}}, R"(field "anim": a living creature needs its animator)"},
      {{{"anim_ref", nullptr}}, R"(field "anim_ref": without the animation-event relay)"},
      {{{"head", nullptr}}, R"(field "head": distances and popups are measured from the head)"},
  };
  const std::string path = engine().ScenePath("creature_check");
  auto problems = [&](const Json& fields) {
    Json overrides = Json::array();
    for (const auto& [field, value] : fields.items()) {
      overrides.push_back({{"component", "NPCBehaviour"}, {"field", field}, {"value", value}});
    }
    Json scene = {{"objects", {{{"prefab", "wolf"}, {"name", "Beast"}, {"overrides", overrides}}}}};
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the validator opens it.
    std::ofstream(path) << scene.dump();
    return ValidateSceneFile(engine(), path);
  };
  // The unchanged prefab must give no line, or the count of one per case below would include its
  // own problems.
  EXPECT_EQ(problems(Json::object()), std::vector<std::string>{}) << "the prefab as shipped";
  for (const Case& c : cases) {
    std::vector<std::string> lines = problems(c.fields);
    ASSERT_EQ(lines.size(), 1u) << c.line;
    // Only the start is compared, so a case may leave off the rest of a longer message.
    EXPECT_TRUE(lines[0].starts_with(path + R"(: object "Beast", component "NPCBehaviour", )" + c.line))
        << lines[0];
  }
}

}  // namespace
}  // namespace wh::test
