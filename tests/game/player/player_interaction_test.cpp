/*
 * Plays short scenes in a running level and checks what the player can do with whatever stands in
 * reach: eat, drink, tame, breed, carry and put down. A typical test starts the level, places
 * objects, runs a few frames so that the reach sensor registers them, then calls the player's
 * action and reads the result. Results show in the reach list, the HUD buttons and messages, the
 * stats, the floating texts and the events raised. Mission, player level and herd counts live in
 * StaticData, so tests that depend on them set them before StartLevel or in the callback passed to
 * it.
 */
#include <algorithm>

#include "engine/core/type_registry.h"
#include "engine/render/model_renderer.h"
#include "game/player/enemies_interractible_sercher.h"
#include "game/player/interractable_sercher.h"
#include "game/player/water_barrel.h"
#include "tests/game/player/player_fixture.h"

namespace wh {
namespace {

// Adds shorthand for the reach list and the HUD to the shared player fixture. The look getters
// return the sprite name, which tells eating from drinking and taming from breeding on the same
// button.
class PlayerInteractionTest : public test::PlayerTest {
 protected:
  // The objects in the player's reach list, by name.
  std::vector<std::string> InReach() {
    std::vector<std::string> out;
    // The list is read through the type registry, so the key must match the registered field name
    // letter for letter. A null entry becomes "" instead of being dropped, so a dead reference
    // would still show up in a comparison.
    Json list = Registry::Of<PlayerController>().FieldsToJson(*player, true)["linked_ojects"];
    for (const Json& path : list) out.push_back(path.is_null() ? "" : path.get<std::string>());
    return out;
  }
  bool EatShown() { return Shown("HUD/EatButton"); }
  bool AllyShown() { return Shown("HUD/AllyButton"); }
  const std::string& EatLook() { return player->btn_eat_image->sprite; }
  const std::string& AllyLook() { return player->btn_ally_image->sprite; }
  TextWidget& Message() { return Get<TextWidget>("HUD/Message"); }

  // A tameable animal standing in reach, found by the reach sensor.
  Ally& MakeAnimal(const std::string& name, bool tamed) {
    Object& object = engine().CreateObject(name);
    // Inactive while it is put together, so the collider and the tamed flag are already in place
    // when the object wakes.
    object.SetActive(false);
    // A world position, not one relative to the player: a test that moves the player has to move
    // the animal as well.
    object.GetTransform().SetPosition({0, 0.5f, 1.5f});
    object.AddComponent<SphereCollider>().is_trigger = true;
    Ally& ally = object.AddComponent<Ally>();
    ally.ally = tamed;
    object.SetActive(true);
    return ally;
  }
};

// Arrivals are spaced by two frames each, which fixes the order the list must keep. The wolf has
// two colliders but may appear only once.
TEST_F(PlayerInteractionTest, ReachSensorListsInteractablesInOrderOfArrivalOnce) {
  StartLevel(
      R"({"name": "Rock", "position": [0, 0.5, 2], "components": [{"type": "SphereCollider", "is_trigger": true}]},)");
  MakeCreature("Wolf", 10);
  Frames(2);
  MakeFood("Fruit", FoodType::FoodSingle, {});
  Frames(2);
  // Placed at distance 10, beyond the sensor, so it must be missing from the list.
  MakeFood("FarFruit", FoodType::FoodSingle, {}, 10);
  Frames(2);
  // The wolf's box and capsule both enter; the rock carries nothing interactable.
  EXPECT_EQ(InReach(), (std::vector<std::string>{"Wolf", "Fruit"}));
  EXPECT_TRUE(EatShown());  // the fruit; the living wolf is no food
  EXPECT_EQ(EatLook(), "btn_eat");

  // Leaving reach must both drop the entry and hide the button, because the wolf that remains is
  // alive and cannot be eaten.
  Find("Fruit").GetTransform().SetPosition({0, 0.5f, 30});
  Frames(2);
  EXPECT_EQ(InReach(), std::vector<std::string>{"Wolf"});
  EXPECT_FALSE(EatShown());
}

// This sensor filters by tag and does not merge colliders. A creature with a box and a capsule is
// therefore reported twice, unlike in the player's reach list, and the untagged fruit is not
// reported at all.
TEST_F(PlayerInteractionTest, EnemySensorReportsOnlyCollidersTaggedEnemy) {
  StartLevel();
  Object& sensor = engine().CreateObject("EnemySensor", &player->GetObject());
  sensor.AddComponent<SphereCollider>().is_trigger = true;
  sensor.GetComponent<SphereCollider>()->radius = 3;
  auto& enemies = sensor.AddComponent<EnemiesInterractibleSercher>();
  std::vector<IInterractable*> seen;
  enemies.Init([&](IInterractable* i) { seen.push_back(i); }, [](IInterractable*) {});
  NPCBehaviour& wolf = MakeCreature("Wolf", 10);
  MakeFood("Fruit", FoodType::FoodSingle, {});
  Frames(3);
  EXPECT_EQ(seen, (std::vector<IInterractable*>{&wolf, &wolf}));  // its box and its capsule
}

// Eat takes the oldest entry of the reach list. The apple arrives two frames before the pear, so
// it goes first although both are in reach.
TEST_F(PlayerInteractionTest, TwoFruitsAreEatenFirstComeFirstServed) {
  StartLevel();
  stats().SetCurrentValue(StatType::health, 50);
  stats().SetCurrentValue(StatType::hunger, 20);
  Food& apple = MakeFood("Apple", FoodType::FoodSingle, {{StatType::health, 5}, {StatType::hunger, 10}});
  Frames(2);
  Food& pear = MakeFood("Pear", FoodType::FoodSingle, {{StatType::hunger, 7}}, 1.0f);
  Frames(2);
  int eaten = 0;
  // Adds one only when the event carries the apple itself, so an event raised with another food
  // would leave the count at 0.
  apple.OnEat.Subscribe([&](Food* f) { eaten += f == &apple; });

  player->Eat();
  // Health goes 50 + 5 = 55 and hunger 20 + 10 = 30. The pear then adds 7 for 37, and the third
  // press finds an empty list and changes nothing.
  EXPECT_EQ(eaten, 1);
  EXPECT_EQ(stats()[StatType::health], 55);
  EXPECT_EQ(stats()[StatType::hunger], 30);
  EXPECT_EQ(InReach(), std::vector<std::string>{"Pear"});
  EXPECT_TRUE(EatShown());
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"生命值 +5 \n 食物 +10"});
  EXPECT_TRUE(Sounder::Instance->IsPlaying("eat"));
  EXPECT_TRUE(player->anim->GetBool("Event"));

  player->Eat();
  EXPECT_EQ(stats()[StatType::hunger], 37);
  EXPECT_TRUE(InReach().empty());
  EXPECT_FALSE(EatShown());
  // Both popups are still there because no frame has run since the first press. A stat the food
  // does not carry is printed as +0, here the pear's health.
  EXPECT_EQ(FloatingTexts(), (std::vector<std::string>{"生命值 +5 \n 食物 +10", "生命值 +0 \n 食物 +7"}));

  player->Eat();  // nothing left in reach
  EXPECT_EQ(stats()[StatType::hunger], 37);
  (void)pear;
}

TEST_F(PlayerInteractionTest, FloatingTextRisesAboveTheFoodAndGoesBackToThePool) {
  StartLevel();
  Food& apple = MakeFood("Apple", FoodType::FoodSingle, {{StatType::health, 5}});
  Frames(2);
  player->Eat();
  // The popup comes from the object pool, so it is looked up among the pool's entries; only one
  // food has been eaten, and the last entry is taken as its popup.
  const auto& popups = *engine().FindComponent<MonoPull>()->Entries("Popup");
  Object& popup = *popups.back().obj;
  // Checked before another frame runs, while the popup is still at its starting height of 3 above
  // the food.
  EXPECT_NEAR(popup.GetTransform().Position().y, apple.GetTransform().Position().y + 3, 1e-4f);
  EXPECT_EQ(popup.GetComponent<TextMesh>()->color, glm::vec4(1.0f));
  Run(1.05);  // a life time of one second
  EXPECT_TRUE(FloatingTexts().empty());
}

// Endless water ignores the amount in its pair: energy goes from 10 to the full 100, not to 30.
// The floating text lists only health and food, so it reads +0 for both.
TEST_F(PlayerInteractionTest, EndlessWaterRefillsEnergyAndStaysOffered) {
  StartLevel();
  stats().SetCurrentValue(StatType::energy, 10);
  Food& lake = MakeFood("Lake", FoodType::WaterEndless, {{StatType::energy, 20}});
  Frames(2);
  EXPECT_EQ(EatLook(), "btn_drink");
  int drunk = 0;
  lake.OnEat.Subscribe([&](Food*) { ++drunk; });
  player->Eat();
  EXPECT_EQ(stats()[StatType::energy], 100);
  EXPECT_EQ(drunk, 1);
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"生命值 +0 \n 食物 +0"});
  EXPECT_TRUE(Sounder::Instance->IsPlaying("drink"));
  // Unlike endless food, endless water keeps the button up after use.
  EXPECT_TRUE(EatShown());
  EXPECT_EQ(InReach(), std::vector<std::string>{"Lake"});
}

// The same puddle is drunk on missions 4 and 5. The drink itself works alike on both, 30 + 20 = 50
// energy, but only mission 4 completes the task and pays 70 experience.
TEST_F(PlayerInteractionTest, SingleWaterCompletesTheDrinkingMissionOnLevelFourOnly) {
  for (int mission : {4, 5}) {
    SCOPED_TRACE(mission);
    // Set before StartLevel so that the level starts under this mission.
    StaticData::MissionLevel = mission;
    StartLevel();
    int completed = 0;
    Get<TaskController>("Level").OnComplete.Subscribe([&] { ++completed; });
    stats().SetCurrentValue(StatType::energy, 30);
    MakeFood("Puddle", FoodType::WaterSingle, {{StatType::energy, 20}});
    Frames(2);
    // Taken just before the drink, so the check measures the reward alone, whatever experience the
    // level started with.
    const int experience = StaticData::ExpCurrent;
    player->Eat();
    EXPECT_EQ(completed, mission == 4 ? 1 : 0);
    EXPECT_EQ(StaticData::ExpCurrent - experience, mission == 4 ? 70 : 0);
    EXPECT_EQ(stats()[StatType::energy], 50);
    EXPECT_TRUE(Sounder::Instance->IsPlaying("drink"));
    EXPECT_TRUE(FloatingTexts().empty());  // single water is not used up and says nothing
    EXPECT_FALSE(EatShown());              // it was the only food
    EXPECT_EQ(InReach(), std::vector<std::string>{"Puddle"});
  }
}

// The button and the reach list part ways here: the bush stays listed, so a second Eat still feeds
// although the button is hidden. Hunger goes 20, 35, 50.
TEST_F(PlayerInteractionTest, EndlessFoodStaysInReachButTheButtonGoesWhenItIsTheOnlyFood) {
  StartLevel();
  stats().SetCurrentValue(StatType::hunger, 20);
  MakeFood("Bush", FoodType::FoodEndless, {{StatType::hunger, 15}});
  Frames(2);
  player->Eat();
  EXPECT_EQ(stats()[StatType::hunger], 35);
  EXPECT_TRUE(Sounder::Instance->IsPlaying("eat"));
  EXPECT_EQ(InReach(), std::vector<std::string>{"Bush"});
  EXPECT_FALSE(EatShown());
  player->Eat();
  EXPECT_EQ(stats()[StatType::hunger], 50);
}

// The button is not refreshed when the flag changes, only at the next press. That press must then
// find no food, leave hunger at 50 and hide the button.
TEST_F(PlayerInteractionTest, AButtonLeftByACorpseThatStoppedBeingFoodGoesAtThePress) {
  StartLevel();
  NPCBehaviour& wolf = MakeCreature("Wolf", 15);
  Frames(2);
  // One attack is enough to kill a creature made with 15, and the button appears within the same
  // call, without a frame in between.
  player->Attack();
  ASSERT_TRUE(wolf.Dead());
  ASSERT_TRUE(EatShown());
  // Taken back by its pool while still in reach: no longer food, and no exit from reach is reported.
  wolf.enable_to_eat = false;
  stats().SetCurrentValue(StatType::hunger, 50);
  player->Eat();
  EXPECT_EQ(stats()[StatType::hunger], 50);
  EXPECT_FALSE(EatShown());
}

// With pairs of 5 and 20 the text shows 20: a later energy pair replaces an earlier one, they are
// not added to 25. Drink is called on the food directly, so nothing needs to be in reach.
TEST_F(PlayerInteractionTest, DrinkShowsTheEnergyOfTheLastEnergyPair) {
  StartLevel();
  Food& lake = MakeFood("Lake", FoodType::WaterEndless, {{StatType::energy, 5}, {StatType::energy, 20}});
  int drunk = 0;
  lake.OnEat.Subscribe([&](Food*) { ++drunk; });
  lake.Drink();
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"Water +20 \n "});
  EXPECT_EQ(drunk, 1);
}

// Both deaths pass through the spawner's event, but only a creature in the reach list may raise
// the button. The far wolf dies first to show that a report alone is not enough.
TEST_F(PlayerInteractionTest, ACorpseInReachIsOfferedWhenTheSpawnerReportsTheDeath) {
  StartLevel();
  NPCBehaviour& wolf = MakeCreature("Wolf", 15);
  NPCBehaviour& far_wolf = MakeCreature("FarWolf", 15, {0, 0.4f, 40});
  BotController& spawner = Get<BotController>("Level");
  // What the spawner does with its creatures' deaths.
  for (NPCBehaviour* npc : {&wolf, &far_wolf}) {
    // The fixture's creatures are not wired to the spawner, so the test relays each death to the
    // event by hand.
    npc->OnDeath.Subscribe([&spawner](NPCBehaviour* dead) { spawner.OnDeath.Raise(dead); });
  }
  Frames(2);
  ASSERT_EQ(InReach(), std::vector<std::string>{"Wolf"});
  far_wolf.TakeDamage(100);
  EXPECT_FALSE(EatShown());  // out of reach
  player->Attack();
  EXPECT_TRUE(wolf.Dead());
  EXPECT_TRUE(EatShown());
  EXPECT_EQ(EatLook(), "btn_eat");

  // Starting both stats at 50 leaves room below the maximum of 100, so the full gains show: 50 +
  // 10 = 60 and 50 + 30 = 80.
  stats().SetCurrentValue(StatType::health, 50);
  stats().SetCurrentValue(StatType::hunger, 50);
  player->Eat();
  EXPECT_EQ(stats()[StatType::health], 60);
  EXPECT_EQ(stats()[StatType::hunger], 80);
  EXPECT_EQ(FloatingTexts().back(), "生命值 +10 \n 食物 +30");
}

// Nothing relays this death to the spawner's event, so the offer has to come by another route. It
// must also come within Attack itself, since no frame runs before the button is checked.
TEST_F(PlayerInteractionTest, ACreatureNoSpawnerPlacedIsOfferedAtOnceWhenThePlayerKillsItInReach) {
  StartLevel();
  NPCBehaviour& boar = MakeCreature("Boar", 15);  // hand-placed: no spawner reports its death
  Frames(2);
  ASSERT_EQ(InReach(), std::vector<std::string>{"Boar"});
  player->Attack();
  ASSERT_TRUE(boar.Dead());
  EXPECT_TRUE(EatShown());
  player->Eat();
  EXPECT_EQ(FloatingTexts().back(), "生命值 +10 \n 食物 +30");
}

// One row of the offer table: the state before the animal arrives and what the HUD must show
// afterwards. The look is compared only when the button is expected, and an empty message means
// that the message widget stays hidden.
struct AllyCase {
  const char* name;
  int player_level;
  int allies, babies;
  int mission;
  // Copied to the animal's ally and child_flag. A tamed animal that already has a baby is not
  // offered at any of the levels tried, not even 30.
  bool tamed, has_baby;
  bool button;
  std::string look;
  std::string message;  // "" for none
};

// Two ladders decide the offer. A wild animal is free to take with no allies, but with one ally it
// needs level 3; a tamed one needs level 10 for the first baby and 20 for the second. Below the
// step the message names the missing level. With four allies or three babies the ladder is at its
// end, so there is neither button nor message.
TEST_F(PlayerInteractionTest, AnAnimalInReachIsOfferedByTheLadders) {
  // The two rows for a tamed animal at level 9 differ only in the mission: on mission 1 the
  // message appears, on mission 11 it is held back.
  const AllyCase cases[] = {
      {"wild at level 1", 1, 0, 0, 1, false, false, true, "btn_ally", ""},
      {"wild at level 2 with one ally", 2, 1, 0, 1, false, false, false, "", "你必须达到等级 3 才能拥有伙伴"},
      {"wild at level 9 with four allies", 9, 4, 0, 1, false, false, false, "", ""},
      {"tamed at level 10", 10, 1, 0, 1, true, false, true, "btn_baby", ""},
      {"tamed at level 9", 9, 1, 0, 1, true, false, false, "", "你必须到达等级 10 才能拥有宝宝"},
      {"tamed at level 9 on mission 11", 9, 1, 0, 11, true, false, false, "", ""},
      {"tamed at level 10 with one baby", 10, 1, 1, 1, true, false, false, "",
       "你必须到达等级 20 才能拥有宝宝"},
      {"tamed at level 30 with three babies", 30, 4, 3, 1, true, false, false, "", ""},
      {"tamed with a baby", 30, 1, 0, 1, true, true, false, "", ""},
  };
  for (const AllyCase& c : cases) {
    SCOPED_TRACE(c.name);
    StaticData::MissionLevel = c.mission;
    // Each row gets a fresh level, so no animal, button or message is left from the row before.
    // The callback runs before the player is set up, so the player starts with these values.
    StartLevel([&] {
      StaticData::PlayerLevel = c.player_level;
      StaticData::ally_info.Init(c.allies, c.babies);
    });
    Ally& animal = MakeAnimal("Zebra", c.tamed);
    // Set before the first frame runs, so the sensor meets the animal with its final state.
    animal.child_flag = c.has_baby;
    Frames(3);
    EXPECT_EQ(AllyShown(), c.button);
    if (c.button) {
      EXPECT_EQ(AllyLook(), c.look);
    }
    EXPECT_EQ(Shown("HUD/Message"), !c.message.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(Message().text, c.message);
    }
  }
}

// An animal that stays in reach asks again and again, so the message needs a pause between
// showings. Clearing the text by hand makes a repeat visible, since the same words would otherwise
// look unchanged.
TEST_F(PlayerInteractionTest, TheLevelMessageRepeatsOnlyAfterItsQuietTime) {
  StartLevel([] {
    StaticData::PlayerLevel = 2;
    StaticData::ally_info.Init(1, 0);
  });
  MakeAnimal("Zebra", false);
  Frames(3);
  ASSERT_EQ(Message().text, "你必须达到等级 3 才能拥有伙伴");
  Message().text = "";  // any new showing writes it again
  // The quiet time is bracketed rather than hit exactly: still silent after 14.5 seconds, shown
  // again by 15.5.
  Run(14.5);
  EXPECT_EQ(Message().text, "");
  Run(1);
  EXPECT_EQ(Message().text, "你必须达到等级 3 才能拥有伙伴");
}

// AddAlly on a wild animal flips its flag, raises OnTame once, raises the herd count and writes
// that count to the preferences, all within the call.
TEST_F(PlayerInteractionTest, TamingAWildAnimalAddsItToTheHerdAndSavesTheCount) {
  StartLevel();
  Ally& zebra = MakeAnimal("Zebra", false);
  int tamed = 0;
  zebra.OnTame.Subscribe([&](Ally* a) { tamed += a == &zebra; });
  Frames(3);
  ASSERT_TRUE(AllyShown());
  player->AddAlly();
  EXPECT_TRUE(zebra.ally);
  EXPECT_EQ(tamed, 1);
  EXPECT_EQ(StaticData::ally_info.AllyCount(), 1);
  EXPECT_EQ(prefs->GetInt("AllyCount", -1), 1);
  EXPECT_FALSE(AllyShown());
  // Walking away and back: a tamed animal at level 1 has no baby to offer.
  Find("Zebra").GetTransform().SetPosition({0, 0.5f, 40});
  // The frames between the two moves let the sensor register the exit. Moved away and back within
  // one frame, the animal would never have left and would not be judged anew.
  Frames(3);
  Find("Zebra").GetTransform().SetPosition({0, 0.5f, 1.5f});
  Frames(3);
  EXPECT_FALSE(AllyShown());
}

// At level 10 with one ally and no babies the first baby is on offer, so AddAlly on the tamed
// animal breeds instead of taming.
TEST_F(PlayerInteractionTest, ABabyIsAHalfSizeCopyBesideThePlayerAlreadyInTheHerd) {
  StartLevel([] {
    StaticData::PlayerLevel = 10;
    StaticData::ally_info.Init(1, 0);
  });
  // A kinematic body is not pulled by gravity or pushed by contacts, so the baby's place can be
  // compared with an exact position.
  player->rb()->is_kinematic = true;
  player->trans().SetPosition({10, 0, 10});
  Object& herd = engine().CreateObject("Herd");
  Object& calf = engine().CreateObject("CalfTemplate");
  // A scale other than 1 proves that the baby is half the template, 2 to 1, and not merely set to
  // a fixed half.
  calf.GetTransform().SetLocalScale({2, 2, 2});
  calf.AddComponent<Ally>();
  // The template is inactive, so the copy has to be switched on explicitly; the baby is checked
  // for that below.
  calf.SetActive(false);
  Ally& zebra = MakeAnimal("Zebra", true);
  zebra.GetObject().SetParent(&herd);
  // Keeps the usual 1.5 ahead of the player, who has been moved to (10, 0, 10).
  zebra.GetObject().GetTransform().SetPosition({10, 0.5f, 11.5f});
  zebra.babyTemplate = &calf;
  Frames(3);
  ASSERT_TRUE(AllyShown());
  ASSERT_EQ(AllyLook(), "btn_baby");

  player->AddAlly();
  EXPECT_TRUE(zebra.child_flag);
  EXPECT_EQ(StaticData::ally_info.ChildCount(), 1);
  EXPECT_EQ(prefs->GetInt("ChildCount", -1), 1);
  EXPECT_FALSE(AllyShown());
  // Looked up under the herd because the baby joins the parent of the animal it came from, not the
  // scene root.
  Object* baby = herd.Find("Child");
  ASSERT_NE(baby, nullptr);
  EXPECT_TRUE(baby->ActiveSelf());
  // Five units to the side of the player at x = 10, hence 15.
  EXPECT_NEAR(glm::distance(baby->GetTransform().Position(), glm::vec3(15, 0, 10)), 0, 1e-4f);
  EXPECT_EQ(baby->GetTransform().LocalScale(), glm::vec3(1));
  Ally* child = baby->GetComponent<Ally>();
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->ally);
  // The baby counts as having a baby already, which keeps it from being offered for breeding
  // itself.
  EXPECT_TRUE(child->child_flag);
}

// A refused attempt must leave everything but the candidate untouched: no flag, no event. Because
// the candidate is kept, the second Grap works right after the kill without the wolf entering
// reach again.
TEST_F(PlayerInteractionTest, ALivingEnemyCannotBeCarriedButItsCorpseCan) {
  StartLevel();
  NPCBehaviour& wolf = MakeCreature("Wolf", 15);
  std::vector<NPCBehaviour*> grabbed;
  player->OnTimeGrap.Subscribe([&](NPCBehaviour* npc) { grabbed.push_back(npc); });
  Frames(2);
  player->Grap();
  EXPECT_FALSE(player->grabing);
  EXPECT_FALSE(wolf.isGrap);
  EXPECT_EQ(player->Grab.Get(), &wolf);  // the candidate is kept after a failed attempt
  EXPECT_TRUE(grabbed.empty());

  player->Attack();
  ASSERT_TRUE(wolf.Dead());
  player->Grap();
  EXPECT_TRUE(player->grabing);
  EXPECT_TRUE(wolf.isGrap);
  EXPECT_EQ(grabbed, std::vector<NPCBehaviour*>{&wolf});
  EXPECT_FALSE(EatShown());  // the corpse was offered as food; carrying hides the offer
}

// The wolf is dead and also a material, and either would normally allow carrying. isWearable set
// to false must win over both.
TEST_F(PlayerInteractionTest, ACreatureThatCannotBeWornIsNeverPickedUp) {
  StartLevel();
  NPCBehaviour& wolf = MakeCreature("Wolf", 15);
  wolf.isWearable = false;
  wolf.isMaterial = true;
  Frames(2);
  wolf.TakeDamage(20);
  player->Grap();
  EXPECT_FALSE(player->grabing);
  EXPECT_EQ(wolf.GetObject().Parent(), nullptr);
}

// Grap is a toggle: the first call picks up, the second puts down. Whatever the first switches off
// has to be restored by the second, or the creature would stay without colliders, gravity or
// behaviour.
TEST_F(PlayerInteractionTest, CarryingTakesTheCreatureOutOfPhysicsAndPuttingDownGivesItBack) {
  StartLevel();
  NPCBehaviour& boar = MakeCreature("Boar", 15);
  boar.isMaterial = true;  // carried while it lives
  Object& object = boar.GetObject();
  std::vector<NPCBehaviour*> grabbed, dropped;
  player->OnTimeGrap.Subscribe([&](NPCBehaviour* npc) { grabbed.push_back(npc); });
  player->OnDrop.Subscribe([&](NPCBehaviour* npc) { dropped.push_back(npc); });
  int picked = 0, released = 0;
  boar.OnGrap.Subscribe([&](NPCBehaviour*) { ++picked; });
  boar.OnAbsolve.Subscribe([&](NPCBehaviour*) { ++released; });
  Frames(2);

  player->Grap();
  EXPECT_TRUE(player->grabing);
  EXPECT_TRUE(boar.isGrap);
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(grabbed, std::vector<NPCBehaviour*>{&boar});
  // Both colliders have to go, since one left on would push against the player who carries it.
  EXPECT_FALSE(object.GetComponent<BoxCollider>()->Enabled());
  EXPECT_FALSE(object.GetComponent<CapsuleCollider>()->Enabled());
  EXPECT_TRUE(boar.rb()->is_kinematic);
  EXPECT_FALSE(boar.rb()->use_gravity);
  EXPECT_EQ(boar.rb()->interpolation, RigidbodyInterpolation::None);
  EXPECT_EQ(boar.rb()->collision_detection, CollisionDetection::Discrete);
  EXPECT_FALSE(boar.Enabled());
  EXPECT_EQ(object.Parent(), player->GrapTarget.Get());
  // Attacking is blocked while the mouth is full: the button stops responding and its fill covers
  // it.
  EXPECT_FALSE(player->attack_button->button->interactable);
  EXPECT_TRUE(player->attack_button->fill->Enabled());
  EXPECT_EQ(Logged("Взял: Boar"), 1u);

  // It rides along.
  engine().GetInput().SetStick({0, 1});
  // After the walk one frame runs with the stick at rest, so the creature is compared with a
  // carrying point that is no longer being driven.
  Run(0.5);
  engine().GetInput().SetStick({0, 0});
  Frames(1);
  EXPECT_NEAR(glm::distance(object.GetTransform().Position(), player->GrapTarget->GetTransform().Position()),
              0, 1e-3f);

  player->Grap();
  EXPECT_FALSE(player->grabing);
  EXPECT_FALSE(boar.isGrap);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(dropped, std::vector<NPCBehaviour*>{&boar});
  EXPECT_TRUE(object.GetComponent<BoxCollider>()->Enabled());
  EXPECT_TRUE(object.GetComponent<CapsuleCollider>()->Enabled());
  EXPECT_FALSE(boar.rb()->is_kinematic);
  EXPECT_TRUE(boar.rb()->use_gravity);
  EXPECT_TRUE(boar.Enabled());
  EXPECT_EQ(object.Parent(), nullptr);
  // Put down in front of the player and clear of its body: inside it, physics would fling both apart.
  const glm::vec3 offset = object.GetTransform().Position() - player->position();
  // The dot product over the length is the cosine of the angle to the facing, so 0.95 allows about
  // 18 degrees to either side. An offset of (0.2, 0, 2) passes: 2 against 0.95 x 2.01 = 1.91.
  EXPECT_GT(glm::dot(offset, player->trans().Forward()), 0.95f * glm::length(offset));
  const Aabb mine = player->GetObject().GetComponent<CapsuleCollider>()->Bounds();
  const Aabb its = object.GetComponent<CapsuleCollider>()->Bounds();
  // Two boxes overlap only if they do so on all three axes. The comparison is strict, so bodies
  // that merely touch still pass.
  EXPECT_FALSE(glm::all(glm::lessThan(mine.min, its.max)) && glm::all(glm::lessThan(its.min, mine.max)))
      << "the creature's body overlaps the player's";
  EXPECT_TRUE(player->attack_button->button->interactable);
  EXPECT_FALSE(player->attack_button->fill->Enabled());
  // Putting down empties the reach list at once; the creature is listed again only after its
  // colliders enter anew in a later frame.
  EXPECT_TRUE(InReach().empty());
  // A material creature keeps its physics settings as carried.
  EXPECT_EQ(boar.rb()->interpolation, RigidbodyInterpolation::None);
}

// The wolf is killed first because a living enemy cannot be picked up. As it is no material, it
// gets the extrapolated, continuous physics settings on release instead of keeping those used
// while carried.
TEST_F(PlayerInteractionTest, PuttingDownALivingEnemyWakesItsAnimatorAndHealthBar) {
  StartLevel();
  NPCBehaviour& wolf = MakeCreature("Wolf", 15);
  wolf.eatable_corpse = false;  // its corpse stays an enemy
  Object& bar = engine().CreateObject("Health", &wolf.GetObject());
  wolf.indicator = &bar.AddComponent<HealthIndicator>();
  Animator& animator = wolf.GetObject().AddComponent<Animator>();
  animator.controller = "creature";
  wolf.anim = &animator;
  Frames(2);
  player->Attack();
  ASSERT_TRUE(wolf.Dead());
  player->Grap();
  ASSERT_TRUE(player->grabing);
  // The animator and the bar are switched off by the test itself, so finding them on afterwards
  // shows that putting down woke them.
  animator.SetEnabled(false);
  bar.SetActive(false);
  player->Grap();
  EXPECT_TRUE(animator.Enabled());
  EXPECT_TRUE(bar.ActiveSelf());
  EXPECT_EQ(wolf.rb()->interpolation, RigidbodyInterpolation::Extrapolate);
  EXPECT_EQ(wolf.rb()->collision_detection, CollisionDetection::ContinuousDynamic);
}

// The sensor goes on listing arrivals while the player carries something; only the offer is
// suppressed.
TEST_F(PlayerInteractionTest, WhileCarryingFoodIsNotOffered) {
  StartLevel();
  NPCBehaviour& boar = MakeCreature("Boar", 15);
  boar.isMaterial = true;
  Frames(2);
  player->Grap();
  ASSERT_TRUE(player->grabing);
  MakeFood("Fruit", FoodType::FoodSingle, {});
  Frames(2);
  EXPECT_EQ(InReach().back(), "Fruit");
  EXPECT_FALSE(EatShown());
}

// The list is cleared on putting down and refilled by entries alone. An object that stays in reach
// the whole time causes no new entry and remains unknown until it leaves and returns.
TEST_F(PlayerInteractionTest, PuttingDownForgetsWhatIsInReachUntilItEntersAgain) {
  StartLevel();
  Food& fruit = MakeFood("Fruit", FoodType::FoodSingle, {{StatType::hunger, 10}}, 1.0f);
  Frames(2);
  NPCBehaviour& boar = MakeCreature("Boar", 15);
  boar.isMaterial = true;
  Frames(2);
  player->Grap();
  ASSERT_TRUE(player->grabing);
  player->Grap();
  stats().SetCurrentValue(StatType::hunger, 20);
  Frames(5);
  // The boar enters again (its colliders came back); the fruit never left.
  EXPECT_EQ(InReach(), std::vector<std::string>{"Boar"});
  // The only listed creature is a living boar, which is no food, so hunger stays at 20.
  player->Eat();
  EXPECT_EQ(stats()[StatType::hunger], 20);

  // Out and back with frames between, so that an exit and a new entry both happen. The fruit then
  // feeds again: 20 + 10 = 30.
  fruit.GetTransform().SetPosition({0, 0.5f, 40});
  Frames(2);
  fruit.GetTransform().SetPosition({0, 0.5f, 1});
  Frames(2);
  player->Eat();
  EXPECT_EQ(stats()[StatType::hunger], 30);
}

// The boar is still the candidate from the refused attempt. The fruit, though it arrived later,
// must neither replace it nor be attached to the player.
TEST_F(PlayerInteractionTest, APlainFoodSourceIsNeverPickedUp) {
  StartLevel();
  NPCBehaviour& boar = MakeCreature("Boar", 15);
  Frames(2);
  player->Grap();  // a living enemy: refused, but it becomes the candidate
  ASSERT_EQ(player->Grab.Get(), &boar);
  MakeFood("Fruit", FoodType::FoodSingle, {});
  Frames(2);
  player->Grap();
  EXPECT_FALSE(player->grabing);
  EXPECT_EQ(player->Grab.Get(), &boar);
  EXPECT_EQ(Find("Fruit").Parent(), nullptr);
}

// Use hides the model, disables the collider and clears the tag, so that nothing finds the well
// while it is empty. All three must come back together, including the tag it had before.
TEST_F(PlayerInteractionTest, AWaterPointUsedUpComesBackAfterItsTime) {
  StartLevel(R"({"name": "Well", "tag": "water", "position": [30, 0, 0], "components": [
    {"type": "ModelRenderer", "model": "player"}, {"type": "BoxCollider"}, {"type": "water_barrel", "time": 3}]},)");
  Object& well = Find("Well");
  well.GetComponent<water_barrel>()->Use();
  EXPECT_FALSE(well.GetComponent<ModelRenderer>()->Enabled());
  EXPECT_FALSE(well.GetComponent<BoxCollider>()->Enabled());
  EXPECT_EQ(well.Tag(), "Untagged");
  // Just short of the 3 seconds set in the scene, then just past them at 3.1.
  Run(2.9);
  EXPECT_EQ(well.Tag(), "Untagged");
  Run(0.2);
  EXPECT_TRUE(well.GetComponent<ModelRenderer>()->Enabled());
  EXPECT_TRUE(well.GetComponent<BoxCollider>()->Enabled());
  EXPECT_EQ(well.Tag(), "water");
}

}  // namespace
}  // namespace wh
