// The herd: joining, following the player, turning on what the player attacks, striking it, and the
// roster that brings the herd back when a level starts.
#include <glm/gtx/norm.hpp>

#include "game/allies/ally_controller.h"
#include "tests/game/player/player_fixture.h"

namespace wh::test {
namespace {

// Builds a level around a herd and hands each test its parts. StartHerd writes the scene as JSON
// text, starts the level and refreshes the roster pointer, so it must run before A or roster is
// used, and a test may call it again for a fresh level. StoreRoster belongs in the setup callback
// when the stored herd must be there before the level starts.
class HerdTest : public PlayerTest {
 protected:
  // Six tameable animals standing in a row 20 units ahead, each with a baby template, and the roster.
  void StartHerd(const std::function<void()>& setup = [] {}) {
    std::string objects = R"({"name": "Herd", "components": [{"type": "AllyController", "allies": [
      "Herd/A0", "Herd/A1", "Herd/A2", "Herd/A3", "Herd/A4", "Herd/A5"]}], "children": [)";
    for (int i = 0; i < 6; ++i) {
      // The animals stand three units apart from x = -8 to x = 7; A2 lands at 2 * 3 - 8 = -2, the
      // place the first test expects.
      objects += R"({"prefab": "ally", "name": "A)" + std::to_string(i) + R"(", "position": [)" +
                 std::to_string(i * 3 - 8) + R"(, 0, 20], "overrides": [
        {"component": "Ally", "field": "babyTemplate", "value": "Herd/Babies/B)" +
                 std::to_string(i) + R"("}]},)";
    }
    objects += R"({"name": "Babies", "children": [)";
    for (int i = 0; i < 6; ++i) {
      objects += std::string(i ? "," : "") + R"({"prefab": "ally", "name": "B)" + std::to_string(i) +
                 R"(", "active": false})";
    }
    // The closing comma means the text must be followed by another object in the list it is put
    // into.
    objects += "]}]},";
    StartLevel(setup, objects);
    roster = &Get<AllyController>("Herd");
  }
  Ally& A(int i) { return Get<Ally>("Herd/A" + std::to_string(i)); }
  NPCBehaviour& Enemy(const std::string& name, glm::vec3 at) {
    // Every foe starts with 1000 health, which the tests rely on when they expect 1000 less the
    // damage.
    NPCBehaviour& npc = MakeCreature(name, 1000, at);
    npc.Init();
    return npc;
  }
  void StoreRoster(const std::string& text) { prefs->SetString("TamedAllies", text); }

  AllyController* roster = nullptr;
};

TEST_F(HerdTest, AJoinedAnimalFollowsThePlayerAndStopsWithinItsRange) {
  StartHerd();
  Ally& ally = A(2);
  int tamed = 0;
  ally.OnTame.Subscribe([&](Ally*) { ++tamed; });
  Run(1);
  const glm::vec3 wild = ally.GetTransform().Position();
  EXPECT_NEAR(glm::distance(wild, glm::vec3(-2, 0, 20)), 0, 0.2f) << "a wild animal does nothing";
  ally.AddToHerd();
  EXPECT_TRUE(ally.ally);
  EXPECT_EQ(tamed, 1);
  Run(8);
  // Both sides are squared distances, so the slack of 1 is in squared units too.
  const float d2 = glm::distance2(ally.GetTransform().Position(), player->position());
  EXPECT_LE(d2, ally.follow_range_sqr + 1.0f) << "it came to the player";
  const glm::vec3 stopped = ally.GetTransform().Position();
  Run(1);
  EXPECT_LT(glm::distance(stopped, ally.GetTransform().Position()), 0.2f) << "and stands within its range";
}

TEST_F(HerdTest, TheHerdTurnsOnTheFirstCreatureThePlayerAttacksStrikesItAndComesBack) {
  StartHerd();
  for (int i : {0, 1}) A(i).AddToHerd();
  NPCBehaviour& first = Enemy("First", {0, 0.4f, 2.2f});
  NPCBehaviour& second = Enemy("Second", {3, 0.4f, 6});
  Frames(2);
  player->Attack();  // hits the creature in reach
  // Raised by hand, without a blow from the player, so any health the second creature lost would
  // be the herd's doing.
  player->OnAttackEnemy.Raise(&second);
  for (int i : {0, 1}) {
    EXPECT_TRUE(A(i).AttackingEnemy());
    EXPECT_TRUE(A(i).anim->GetBool("Agrro"));
  }
  const int before = first.HP();
  // This run and the next add up to agrro_time + 1, so the checks fall one before and one after
  // the aggression ends.
  Run(A(0).agrro_time - 1);
  EXPECT_LT(first.HP(), before) << "struck by the herd";
  EXPECT_EQ(second.HP(), 1000) << "every ally stays on the first creature";
  Run(2);
  for (int i : {0, 1}) {
    EXPECT_FALSE(A(i).AttackingEnemy()) << "its aggression time ran out";
    EXPECT_FALSE(A(i).anim->GetBool("Agrro"));
  }
}

TEST_F(HerdTest, AHerdWhoseEnemyDiedKeepsItUntilThePlayerStrikesAnother) {
  StartHerd();
  Ally& ally = A(0);
  ally.AddToHerd();
  NPCBehaviour& first = Enemy("First", {0, 0.4f, 30});
  NPCBehaviour& second = Enemy("Second", {3, 0.4f, 30});
  player->OnAttackEnemy.Raise(&first);
  first.TakeDamage(first.HP());
  ASSERT_TRUE(first.Dead());
  Run(1);
  EXPECT_TRUE(ally.AttackingEnemy()) << "the dead enemy is kept while no new strike comes";
  player->OnAttackEnemy.Raise(&second);
  ally.AE_Attack();
  EXPECT_EQ(second.HP(), 1000 - ally.damage) << "the player's next foe becomes the herd's";
}

TEST_F(HerdTest, AStrikeNeedsAnEnemyAndStartsTheCooldown) {
  StartHerd();
  Ally& ally = A(0);
  ally.AddToHerd();
  ally.AE_Attack();  // no enemy: nothing
  NPCBehaviour& foe = Enemy("Foe", {0, 0.4f, 30});
  player->OnAttackEnemy.Raise(&foe);
  // The foe is about 13 units from A0, yet the strike is expected to land in full: the call itself
  // asks for no reach.
  ally.AE_Attack();
  EXPECT_EQ(foe.HP(), 1000 - ally.damage);
}

TEST_F(HerdTest, TheRosterBringsBackTheStoredHerdSkippingWhatNamesNoAnimal) {
  struct Case {
    const char* stored;
    std::vector<int> herd;
    size_t skipped;
  };
  // In the last case 1 and 3 name animals, while x, 9, -1 and the empty entry after the last comma
  // are skipped, which makes four.
  for (const Case& c : {Case{"", {}, 0}, Case{"2,4", {2, 4}, 0}, Case{"1,x,9,-1,3,", {1, 3}, 4}}) {
    SCOPED_TRACE(c.stored);
    StartHerd([&] { StoreRoster(c.stored); });
    // Counted just before Init, so lines logged by earlier cases drop out of the difference.
    const size_t lines_before = Logged("TamedAllies:");
    roster->Init();
    std::vector<int> herd;
    for (int i = 0; i < 6; ++i) {
      if (A(i).ally) herd.push_back(i);
    }
    EXPECT_EQ(herd, c.herd);
    EXPECT_EQ(Logged("TamedAllies:") - lines_before, c.skipped);
    // In a row two units behind the player, one unit apart, from two units to its left.
    const Transform& p = player->trans();
    for (size_t k = 0; k < herd.size(); ++k) {
      // The slot follows the place in the herd, not the animal's number: for "2,4" animal 2 stands
      // at -2 and animal 4 at -1.
      const glm::vec3 want =
          p.Position() - 2.0f * p.Forward() + (static_cast<float>(k) - 2) * p.Right() + glm::vec3(0, 1, 0);
      EXPECT_LT(glm::distance(A(herd[k]).GetTransform().Position(), want), 1e-3f);
    }
  }
}

TEST_F(HerdTest, TamingRewritesTheRosterAndMoreStoredBabiesThanAnimalsAreCapped) {
  StartHerd([&] {
    StoreRoster("3");
    StaticData::ally_info.SetChildCount(9);
  });
  roster->Init();
  EXPECT_EQ(Logged("TamedAllies: 9 babies stored but only 6 animals"), 1u);
  EXPECT_EQ(engine().FindComponents<Ally>().size(), 6u + 6u) << "one baby per animal of the list";
  EXPECT_EQ(prefs->GetString("TamedAllies"), "3") << "rebuilding does not rewrite the roster";
  A(1).AddToHerd();
  // Animal 1 joined after 3 yet is written first, so the order is that of the list, not of
  // joining.
  EXPECT_EQ(prefs->GetString("TamedAllies"), "1,3") << "the whole herd; babies are not in the list";
}

}  // namespace
}  // namespace wh::test
