/*
 * Checks the player's survival rules in a started level: hunger, energy and health over time,
 * attacks and hits, death and revival, sleep and stat upgrades. The tests set stat levels in
 * StaticData, shared static state from which maxima, damage, armor and regeneration follow, then
 * write current values or call the player's methods and read back stats, HUD objects, sounds and
 * creatures. Run lets game time pass for the routines, while Frames steps a number of frames for
 * triggers and animation. Timed expectations depend on where the routines' ticks fall, so changing
 * one Run length shifts the checks after it.
 */
#include "engine/core/host.h"
#include "engine/core/type_registry.h"
#include "game/player/interractable_sercher.h"
#include "tests/game/player/player_fixture.h"

namespace wh {
namespace {

// Short ways to the HUD bars, the attack button and the stick, on top of the level that the base
// fixture starts. The helpers look things up at each call and hold no state, so they can be used
// only after StartLevel.
class PlayerSurvivalTest : public test::PlayerTest {
 protected:
  Indicator& Bar(const std::string& name) { return Get<Indicator>("HUD/" + name); }
  Button& AttackButton() { return *player->attack_button->button; }
  // The search has to reach inactive objects too, because the tests also ask about the stick while
  // it is hidden; the result is then read from the object's own active flag.
  bool StickShown() { return engine().FindComponent<Joystick>(true)->GetObject().ActiveSelf(); }
  // Puts `npc` in reach as the sensor would.
  void InReach(NPCBehaviour& npc) { player->inter_serch->OnObjectEnter.Raise(&npc); }
};

// With the health regeneration stopped the hunger routine is seen alone. Checks fall half way between the
// routine's ticks.
TEST_F(PlayerSurvivalTest, HungerDrainsOnePerPeriodThenStarvingCostsHealth) {
  StartLevel();
  player->StopRoutine("cr_RegenHPConsume");
  EXPECT_EQ(stats().GetMaxValue(StatType::health), 100);
  Run(1);
  EXPECT_EQ(stats()[StatType::hunger], 100);
  Run(2);
  EXPECT_EQ(stats()[StatType::hunger], 99);
  EXPECT_FLOAT_EQ(Bar("HungerBar").Value(), 0.99f);

  // The ticks come every 2 s and this stretch covers the one at 4 s, which takes the last point.
  // The bar does not panic yet and health is untouched: reaching 0 is not starving.
  stats().SetCurrentValue(StatType::hunger, 1);
  Run(2);
  EXPECT_EQ(stats()[StatType::hunger], 0);
  EXPECT_FALSE(Bar("HungerBar").Panic());
  EXPECT_EQ(stats()[StatType::health], 100);

  // The tick at 6 s finds hunger already at 0, so it takes a health point instead and sets the
  // panic, which also shows as LOW on the bar's animator.
  Run(2);
  EXPECT_EQ(stats()[StatType::hunger], 0);
  EXPECT_EQ(stats()[StatType::health], 99);
  EXPECT_TRUE(Bar("HungerBar").Panic());
  EXPECT_TRUE(Get<Animator>("HUD/HungerBar").GetBool("LOW"));

  // Starving to 0 does not end the animal's life: only hits and the countdown do.
  stats().SetCurrentValue(StatType::health, 1);
  // Two ticks fall in this stretch, at 8 s and 10 s. The first takes the last health point and the
  // second must leave it at 0 rather than go negative.
  Run(4);
  EXPECT_EQ(stats()[StatType::health], 0);
  EXPECT_FALSE(Shown("HUD/DeadScreen"));
  EXPECT_EQ(engine().GetTime().time_scale, 1);

  // Food ends the panic at the next tick, at 12 s, which also takes its usual point: 10 - 1 = 9.
  stats().AddValue(StatType::hunger, 10);
  Run(2);
  EXPECT_EQ(stats()[StatType::hunger], 9);
  EXPECT_FALSE(Bar("HungerBar").Panic());
}

TEST_F(PlayerSurvivalTest, HungerPeriodIsReadWhenTheRoutineBegins) {
  StartLevel([] {}, "", {{"hunger_consume_time", 1}});
  // The routine already runs with the period of 1 s given at the start, so ticks at 1, 2 and 3 s
  // leave 97. A routine that read the field again on each round would lose fewer points.
  player->hunger_consume_time = 10;
  Run(3.5);
  EXPECT_EQ(stats()[StatType::hunger], 97);
}

TEST_F(PlayerSurvivalTest, EnergyComesBackOnlyAboveFifteen) {
  StartLevel();
  // Pairs of energy before and after one recovery step of 5. The limit is strict, so 15 stays
  // while 16 becomes 21, and 98 stops at the maximum of 100 instead of reaching 103.
  const int cases[][2] = {{16, 21}, {15, 15}, {3, 3}, {98, 100}, {50, 55}};
  // Moves the checks half way between ticks, so that each 2 s run below holds exactly one step.
  Run(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    stats().SetCurrentValue(StatType::energy, c[0]);
    Run(2);
    EXPECT_EQ(stats()[StatType::energy], c[1]);
  }
}

// The gain is the net change of health, with any loss from starving already taken off.
struct RegenCase {
  int health_level;
  int hunger;
  int gain_in_two_seconds;
};

TEST_F(PlayerSurvivalTest, HealthRegeneratesByTheHealthLevelWhateverTheHunger) {
  // Levels 1 and 10 gain alike and level 11 twice as much. The last case still regenerates at
  // hunger 0, but the starving tick at 2 s costs one point: 4 - 1 = 3.
  for (const RegenCase& c :
       {RegenCase{1, 100, 2}, RegenCase{10, 100, 2}, RegenCase{11, 100, 4}, RegenCase{11, 0, 3}}) {
    SCOPED_TRACE(testing::Message() << "health level " << c.health_level << ", hunger " << c.hunger);
    // The level starts anew for every case, so the routines begin at time 0 and the 2.5 s below
    // always cover the same ticks.
    StartLevel([&] { StaticData::StatLevels[StatType::health] = c.health_level; });
    stats().SetCurrentValue(StatType::health, 50);
    stats().SetCurrentValue(StatType::hunger, c.hunger);
    Run(2.5);
    EXPECT_EQ(stats()[StatType::health], 50 + c.gain_in_two_seconds);
    EXPECT_FLOAT_EQ(Bar("HpBar").Value(), (50.0f + c.gain_in_two_seconds) /
                                              static_cast<float>(stats().GetMaxValue(StatType::health)));
  }
}

TEST_F(PlayerSurvivalTest, BarsShowTheShareOfTheMaximum) {
  StartLevel([] { StaticData::StatLevels[StatType::energy] = 2; });
  // Writing through the index operator has to reach the bars at once, as no frame runs before the
  // check.
  stats()[StatType::health] = 25;
  stats()[StatType::energy] = 30;
  EXPECT_FLOAT_EQ(Bar("HpBar").Value(), 0.25f);
  EXPECT_FLOAT_EQ(Bar("EnergyBar").Value(), 0.25f);  // 30 of 120
  player->UpdateIndicator(StatType::damage, 7);      // no bar: nothing changes
  EXPECT_FLOAT_EQ(Bar("HpBar").Value(), 0.25f);
}

TEST_F(PlayerSurvivalTest, AttackCostsFiveEnergyAndIsRefusedBelowFive) {
  StartLevel();
  stats().SetCurrentValue(StatType::energy, 4);
  player->Attack();
  // A refused attack switches the button off and costs nothing; the next successful attack
  // switches it on again. The limit is inclusive: with exactly 5 energy the attack goes through
  // and leaves 0.
  EXPECT_FALSE(AttackButton().interactable);
  EXPECT_EQ(stats()[StatType::energy], 4);
  EXPECT_FALSE(player->anim->GetBool("Attack"));
  EXPECT_FALSE(Sounder::Instance->IsPlaying("attack"));

  stats().SetCurrentValue(StatType::energy, 5);
  player->Attack();  // nothing in reach: the swing still happens
  EXPECT_TRUE(AttackButton().interactable);
  EXPECT_EQ(stats()[StatType::energy], 0);
  EXPECT_TRUE(player->anim->GetBool("Attack"));
  EXPECT_TRUE(Sounder::Instance->IsPlaying("attack"));
}

TEST_F(PlayerSurvivalTest, AttackHitsTheEnemyThatCameIntoReachLast) {
  StartLevel([] { StaticData::StatLevels[StatType::damage] = 3; });
  NPCBehaviour& first = MakeCreature("Wolf", 100);
  NPCBehaviour& last = MakeCreature("Boar", 100, {3, 0.4f, 2});
  Food& fruit = MakeFood("Fruit", FoodType::FoodSingle, {});
  std::vector<NPCBehaviour*> attacked;
  player->OnAttackEnemy.Subscribe([&](NPCBehaviour* npc) { attacked.push_back(npc); });
  // Both creatures stay in reach, so the order of these events alone picks the target. The food
  // comes last of all to show that the latest arrival counts only among enemies.
  InReach(first);
  InReach(last);
  player->inter_serch->OnObjectEnter.Raise(&fruit);  // food, not an enemy: never a target

  player->Attack();
  EXPECT_EQ(first.HP(), 100);
  EXPECT_EQ(last.HP(), 81);  // 2 x 3 + 13
  EXPECT_EQ(attacked, std::vector<NPCBehaviour*>{&last});
  EXPECT_EQ(LinesEqual("19"), 1u);
  EXPECT_TRUE(last.agressive);
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"-19"});
}

TEST_F(PlayerSurvivalTest, AKillingBlowLeavesAnEatableCorpseAndReportsTheDeath) {
  StartLevel();
  NPCBehaviour& wolf = MakeCreature("Wolf", 10);
  // The creature plays its death sound by this name, so the test gives it one it can ask the
  // Sounder for.
  wolf.die_snd = "creature_die";
  int deaths = 0;
  wolf.OnDeath.Subscribe([&](NPCBehaviour*) { ++deaths; });
  // The test raises no exit event for the wolf, so the second attack below has to pass it over
  // because it is now food.
  InReach(wolf);
  player->Attack();
  EXPECT_EQ(wolf.HP(), 0);
  EXPECT_TRUE(wolf.isDead);
  EXPECT_TRUE(wolf.Dead());
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(wolf.interractale_type(), InterractableType::Food);
  EXPECT_TRUE(wolf.rb()->is_kinematic);
  EXPECT_TRUE(Sounder::Instance->IsPlaying("creature_die"));
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"-15"});  // the blow, not the hit points left

  player->Attack();  // a corpse is no enemy any more: nothing is hit
  EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerSurvivalTest, CorpseWithoutEatableFlagStaysAnEnemyAndIgnoresFurtherHits) {
  StartLevel();
  NPCBehaviour& wolf = MakeCreature("Wolf", 10);
  // Without the flag the dead wolf keeps its Enemy type and can be hit again, so the second blow
  // must not raise OnDeath a second time.
  wolf.eatable_corpse = false;
  int deaths = 0;
  wolf.OnDeath.Subscribe([&](NPCBehaviour*) { ++deaths; });
  wolf.TakeDamage(50);
  wolf.TakeDamage(50);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(wolf.HP(), 0);
  EXPECT_EQ(wolf.interractale_type(), InterractableType::Enemy);
}

TEST_F(PlayerSurvivalTest, NegativeDamageNeverHeals) {
  StartLevel();
  NPCBehaviour& wolf = MakeCreature("Wolf", 10);
  wolf.TakeDamage(4);
  // Plain subtraction would give 6 + 20 = 26, above the wolf's 10 hit points; the hit has to count
  // as nothing instead.
  wolf.TakeDamage(-20);
  EXPECT_EQ(wolf.HP(), 6);
  EXPECT_TRUE(wolf.agressive);
  EXPECT_FALSE(wolf.isDead);
}

// One hit at a given armor level, and the health it is expected to cost after the armor's share.
struct ArmorCase {
  int armor_level;
  int hit;
  int cost;
};

TEST_F(PlayerSurvivalTest, ArmorTakesARoundedShareOffEachHit) {
  // Level 1 takes 6 percent: a hit of 10 becomes 9.4 and costs 9, a hit of 25 becomes 23.5 and
  // costs 24. Rounding the share of 1.5 up to 2 first would give 23, so the order of rounding
  // matters. Level 0 takes nothing off.
  const ArmorCase cases[] = {
      {1, 10, 9},   {1, 25, 24},  {10, 15, 9},  {11, 50, 30},  // the rule's examples
      {1, 100, 94}, {2, 100, 89}, {3, 100, 85}, {4, 100, 81},  {5, 100, 77},  {6, 100, 74},  // 100 - percent
      {7, 100, 70}, {8, 100, 68}, {9, 100, 65}, {10, 100, 62}, {11, 100, 60}, {0, 40, 40},
  };
  // Health level 11 raises the maximum to 200, so the refill below is not cut short and a hit of
  // 100 does not kill.
  StartLevel([] { StaticData::StatLevels[StatType::health] = 11; });
  for (const ArmorCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "armor " << c.armor_level << ", hit " << c.hit);
    // The armor level is changed in the running level, so each hit has to read it afresh.
    StaticData::StatLevels[StatType::armor] = c.armor_level;
    stats().SetCurrentValue(StatType::health, 200);
    player->TakeDamege(c.hit, nullptr);
    EXPECT_EQ(200 - stats()[StatType::health], c.cost);
  }
}

// Past the 16-bit range a hit would wrap round into a heal (40000 - 65536); below 0 it would heal outright.
TEST_F(PlayerSurvivalTest, AHitNeverHealsHoweverLargeOrNegative) {
  // Without armor the raw numbers reach health. The negative hit comes first because the large one
  // ends the animal's life.
  StartLevel([] { StaticData::StatLevels[StatType::armor] = 0; });
  stats().SetCurrentValue(StatType::health, 50);
  player->TakeDamege(-20, nullptr);
  EXPECT_EQ(stats()[StatType::health], 50);
  EXPECT_FALSE(Shown("HUD/DeadScreen"));
  player->TakeDamege(40000, nullptr);
  EXPECT_EQ(stats()[StatType::health], 0);
  EXPECT_TRUE(Shown("HUD/DeadScreen"));
}

TEST_F(PlayerSurvivalTest, AHitFromACreatureFlashesAndTellsTheHerd) {
  StartLevel();
  NPCBehaviour& wolf = MakeCreature("Wolf", 10);
  std::vector<NPCBehaviour*> attacked;
  player->OnAttackEnemy.Subscribe([&](NPCBehaviour* npc) { attacked.push_back(npc); });
  // A hit taken raises the same event as a hit given, with the attacker as its argument. A hit
  // without an attacker raises nothing, so the count below stays at 1.
  player->TakeDamege(10, &wolf);
  EXPECT_EQ(attacked, std::vector<NPCBehaviour*>{&wolf});
  EXPECT_TRUE(Shown("HUD/DamageFlash"));
  EXPECT_EQ(Get<Animator>("HUD/DamageFlash").CurrentStateName(), "Flash");
  player->TakeDamege(10, nullptr);
  EXPECT_EQ(attacked.size(), 1u);
}

TEST_F(PlayerSurvivalTest, DeathPausesTheLevelAndRevivalResumesIt) {
  StartLevel();
  Frames(5);
  // Counted just before the blow, so that exactly one new host call can be put down to the death.
  const size_t host_calls = engine().GetHost().Calls().size();
  stats().SetCurrentValue(StatType::health, 5);
  player->TakeDamege(5, nullptr);  // armor 1 takes 0.3 off, which rounds away
  EXPECT_EQ(stats()[StatType::health], 0);
  EXPECT_TRUE(Shown("HUD/DeadScreen"));
  EXPECT_EQ(engine().GetTime().time_scale, 0);
  EXPECT_FALSE(StickShown());
  EXPECT_TRUE(player->playerMotionAudioSource->mute);
  EXPECT_TRUE(player->step_snd->mute);
  EXPECT_TRUE(player->playerAirMotionAudioSource->mute);
  ASSERT_EQ(engine().GetHost().Calls().size(), host_calls + 1);
  EXPECT_EQ(engine().GetHost().Calls().back().method, "ShowYS");

  EXPECT_EQ(player->anim->CurrentStateName(), "Death");

  // The survival routines stand still with game time; the fall plays on.
  const int hunger = stats()[StatType::hunger];
  // Game time is stopped by time_scale 0, so the death animation has to advance by a clock that
  // ignores the scale; its state time must grow by more than a second.
  const double fallen = player->anim->StateTime();
  Frames(300);
  EXPECT_EQ(stats()[StatType::hunger], hunger);
  EXPECT_EQ(stats()[StatType::health], 0);
  EXPECT_GT(player->anim->StateTime(), fallen + 1.0) << "the animal falls behind the panel";

  player->Revival();
  EXPECT_EQ(player->anim->CurrentStateName(), "Idle");
  EXPECT_EQ(stats()[StatType::health], 100);
  EXPECT_FLOAT_EQ(Bar("HpBar").Value(), 1);
  EXPECT_FALSE(Shown("HUD/DeadScreen"));
  EXPECT_EQ(engine().GetTime().time_scale, 1);
  EXPECT_TRUE(StickShown());
  EXPECT_FALSE(player->playerMotionAudioSource->mute);
  EXPECT_FALSE(player->step_snd->mute);
  EXPECT_TRUE(player->playerAirMotionAudioSource->mute);  // the air-motion sound stays muted
  // The hunger routine was only held up, not ended: one period after the revival it takes its next
  // point.
  Run(2);
  EXPECT_EQ(stats()[StatType::hunger], hunger - 1);
}

TEST_F(PlayerSurvivalTest, AHitThatLeavesHealthDoesNotKill) {
  StartLevel();
  stats().SetCurrentValue(StatType::health, 6);
  // The hit of 5 costs 5 after rounding and leaves 1, the smallest health that must not bring up
  // the death screen.
  player->TakeDamege(5, nullptr);
  EXPECT_EQ(stats()[StatType::health], 1);
  EXPECT_FALSE(Shown("HUD/DeadScreen"));
  EXPECT_EQ(engine().GetTime().time_scale, 1);
}

TEST_F(PlayerSurvivalTest, SleepingPlaceOffersSleepToThePlayerOnly) {
  StartLevel(R"({"name": "Den", "position": [20, 0, 0],
    "components": [{"type": "BoxCollider", "is_trigger": true, "size": [4, 4, 4]}, {"type": "Sleep"}]},)");
  // The box is 4 wide around x = 20, so the player at the origin is outside. The frames after each
  // move give physics time to report who entered or left.
  Frames(3);
  EXPECT_FALSE(Shown("HUD/SleepButton"));
  MakeCreature("Wolf", 10, {20, 0.4f, 0});
  Frames(3);
  EXPECT_FALSE(Shown("HUD/SleepButton"));
  player->trans().SetPosition({20, 0, 0});
  Frames(3);
  EXPECT_TRUE(Shown("HUD/SleepButton"));
  player->trans().SetPosition({0, 0, 0});
  Frames(3);
  EXPECT_FALSE(Shown("HUD/SleepButton"));
}

TEST_F(PlayerSurvivalTest, SleepRefillsEnergyAfterFiveSecondsWithTheStickHidden) {
  StartLevel([] { StaticData::StatLevels[StatType::energy] = 2; },
             R"({"name": "Den", "position": [0, 0, 0],
    "components": [{"type": "BoxCollider", "is_trigger": true, "size": [4, 4, 4]}, {"type": "Sleep"}]},)");
  Frames(3);
  ASSERT_TRUE(Shown("HUD/SleepButton"));
  // 3 lies below the limit for energy recovery, so the recovery routine adds nothing during the
  // sleep and the whole rise to 120 comes from waking.
  stats().SetCurrentValue(StatType::energy, 3);
  player->Sleep();
  EXPECT_TRUE(Shown("HUD/SleepImage"));
  EXPECT_FALSE(StickShown());
  // 4.9 s and then 0.2 s put the checks on either side of the 5 s mark.
  Run(4.9);
  EXPECT_EQ(stats()[StatType::energy], 3);
  EXPECT_TRUE(Shown("HUD/SleepImage"));
  Run(0.2);
  EXPECT_EQ(stats()[StatType::energy], 120);
  EXPECT_FALSE(Shown("HUD/SleepImage"));
  EXPECT_TRUE(StickShown());
  // Hidden although the animal still lies in the sleeping place; it comes back on the next entry.
  EXPECT_FALSE(Shown("HUD/SleepButton"));
  Frames(10);
  EXPECT_FALSE(Shown("HUD/SleepButton"));
}

TEST_F(PlayerSurvivalTest, BuyingAStatLevelRaisesItsMaximumAndFillsIt) {
  StartLevel();
  stats().SetCurrentValue(StatType::health, 40);
  // The level has to be raised before StatIncreased, which works out the new maximum from it. The
  // current value goes to the full 110, not to 40 plus the 10 gained. Damage follows the same
  // path: 2 x 4 + 13 = 21.
  StaticData::StatLevels[StatType::health] = 2;
  player->StatIncreased(StatType::health);
  EXPECT_EQ(stats().GetMaxValue(StatType::health), 110);
  EXPECT_EQ(stats()[StatType::health], 110);
  EXPECT_FLOAT_EQ(Bar("HpBar").Value(), 1);
  StaticData::StatLevels[StatType::damage] = 4;
  player->StatIncreased(StatType::damage);
  EXPECT_EQ(stats().GetMaxValue(StatType::damage), 21);
  EXPECT_EQ(stats()[StatType::damage], 21);
}

// The scene wires the attack button to the attack and then to its cool-down: the attack makes the button
// interactable again, so the cool-down has to come second.
TEST_F(PlayerSurvivalTest, TheAttackButtonAttacksAndCoolsDown) {
  StartLevel();
  Button& button = AttackButton();
  button.click_bindings.push_back({&player->GetObject(), "PlayerController", "Attack", {}});
  button.click_bindings.push_back({&button.GetObject(), "CD_Button", "StartCD", {}});
  // The bindings run in the order they were added. Energy is read before any time passes, so
  // recovery cannot hide the cost of 5.
  button.Click();
  EXPECT_EQ(stats()[StatType::energy], 95);
  EXPECT_TRUE(player->anim->GetBool("Attack"));
  EXPECT_FALSE(button.interactable);
  Run(0.9);  // attack_cd 0.8
  EXPECT_TRUE(button.interactable);
}

TEST_F(PlayerSurvivalTest, ToolsCallTheUpgradeWithAStatName) {
  StartLevel();
  StaticData::StatLevels[StatType::hunger] = 3;
  const MethodInfo* upgrade = Registry::Of<PlayerController>().FindMethod("StatIncreased");
  ASSERT_NE(upgrade, nullptr);
  ASSERT_TRUE(upgrade->bindable);
  // The registry call has to turn the text into the StatType that the method takes. Hunger level 3
  // then gives 100 + 2 x 10 = 120.
  upgrade->invoke(*player, Json::array({"hunger"}));
  EXPECT_EQ(stats().GetMaxValue(StatType::hunger), 120);
}

TEST_F(PlayerSurvivalTest, StartUpGivesTheButtonsTheirCoolDowns) {
  StartLevel();
  // The cool-down times are copied to the buttons at start-up, and stats start at their level 1
  // values, for damage 2 x 1 + 13 = 15.
  EXPECT_FLOAT_EQ(player->attack_button->time, 0.8f);
  EXPECT_FLOAT_EQ(player->jump_button->time, 1.5f);
  EXPECT_EQ(stats()[StatType::energy], 100);
  EXPECT_EQ(stats()[StatType::damage], 15);
}

}  // namespace
}  // namespace wh
