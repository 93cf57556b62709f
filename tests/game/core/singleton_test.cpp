/*
 * Checks how Singleton claims its static Instance, handles a duplicate, and calls the setup, save
 * and destroy hooks, and how the persistent variant outlives a scene load. The two test components
 * append their hook calls to one shared list, so the tests can compare order as well as number.
 * That list is static and is cleared by the fixture before each test.
 */
#include "../game_test.h"
#include "engine/core/type_registry.h"
#include "game/core/singleton_persistant.h"

namespace wh::testing {
namespace {

std::vector<std::string>& Hooks() {
  static std::vector<std::string> hooks;
  return hooks;
}

// Notes each hook as "<object>.<hook>".
class Keeper : public Singleton<Keeper> {
 public:
  void GameSetup() override { Hooks().push_back(Name() + ".GameSetup"); }
  void SaveState() override { Hooks().push_back(Name() + ".SaveState"); }
  void GameDestroy() override { Hooks().push_back(Name() + ".GameDestroy"); }
};

// Records only SaveState, so its setup does not show up in the expected list.
class LastingKeeper : public SingletonPersistant<LastingKeeper> {
 public:
  void SaveState() override { Hooks().push_back(Name() + ".SaveState"); }
};

class SingletonTest : public TempDataTest {
 protected:
  SingletonTest() {
    Registry::Register<Keeper>("Keeper");
    Registry::Register<LastingKeeper>("LastingKeeper");
    Hooks().clear();
  }
};

TEST_F(SingletonTest, TheFirstBecomesTheInstanceAndADuplicateDestroysItsObjectWithoutHooks) {
  Keeper& first = engine.CreateObject("First").AddComponent<Keeper>();
  Keeper& second = engine.CreateObject("Second").AddComponent<Keeper>();
  EXPECT_EQ(Keeper::Instance.Get(), &first);
  EXPECT_EQ(first.TypeName, "Keeper");
  // The object is still reachable here because destruction waits for the end of the frame. The Ref
  // then turns false once the object is gone, where a plain pointer would dangle.
  Ref<Object> duplicate = &second.GetObject();
  Frames(1);
  EXPECT_FALSE(duplicate) << "destroyed by the end of the frame";
  EXPECT_EQ(Keeper::Instance.Get(), &first);
  EXPECT_TRUE(Keeper::IsActive());
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"First.GameSetup"}));
}

// Three saves are expected: one for pausing, one for resuming and one for the destruction itself.
// The last comes before GameDestroy, so the state is stored while the instance still stands.
TEST_F(SingletonTest, DestroyingTheInstanceSavesThenEnds) {
  Keeper& keeper = engine.CreateObject("K").AddComponent<Keeper>();
  engine.SetAppPaused(true);
  engine.SetAppPaused(false);
  engine.DestroyImmediate(keeper.GetObject());
  EXPECT_FALSE(Keeper::IsActive());
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"K.GameSetup", "K.SaveState", "K.SaveState", "K.SaveState",
                                               "K.GameDestroy"}));
}

// Destroying the old instance must free the slot; otherwise the next component would be treated as
// a duplicate and lose its object.
TEST_F(SingletonTest, AfterTheInstanceIsGoneTheNextOneTakesOver) {
  Keeper& old_one = engine.CreateObject("Old").AddComponent<Keeper>();
  engine.DestroyImmediate(old_one.GetObject());
  Keeper& next = engine.CreateObject("Next").AddComponent<Keeper>();
  EXPECT_EQ(Keeper::Instance.Get(), &next);
  EXPECT_EQ(Hooks().back(), "Next.GameSetup");
}

TEST_F(SingletonTest, APersistantInstanceSurvivesSceneLoads) {
  Write("scenes/other.json", R"({"objects": [{"name": "Plain"}]})");
  LastingKeeper& keeper = engine.CreateObject("Lasting").AddComponent<LastingKeeper>();
  engine.CreateObject("Ordinary");
  engine.LoadSceneNow("other");
  EXPECT_EQ(LastingKeeper::Instance.Get(), &keeper);
  EXPECT_EQ(engine.FindByName("Ordinary"), nullptr);
  EXPECT_NE(engine.FindByName("Plain"), nullptr);
  // The list has a single save, so the scene load itself caused none and quitting caused one.
  engine.Quit();
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"Lasting.SaveState"}));
}

}  // namespace
}  // namespace wh::testing
