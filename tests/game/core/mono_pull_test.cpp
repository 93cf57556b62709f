/*
 * Checks the object pool, which keeps a list of entries for each key and fills it from its
 * object's children: a child's name is the key, its first child the template and the rest the
 * placed objects. The tests build that tree in code with AddKey, or from a scene file at the end,
 * and call Init to list it before they follow objects through Pop and Return. Pop gives the first
 * free entry in list order, or a new copy of the template when none can be used, so the order of
 * the calls decides which object comes out.
 */
#include "game/core/mono_pull.h"

#include "../game_test.h"
#include "engine/core/type_registry.h"
#include "game/creatures/npc_behaviour.h"

namespace wh::testing {
namespace {

// A pool object with keys made in code: each key child gets an inactive template "T" and the given number
// of inactive placed objects "P0", "P1", ...
class MonoPullTest : public GameTest {
 protected:
  // The template is created first because sibling order alone gives it its role: it is Child(0),
  // and "P0" is Child(1).
  Object& AddKey(const std::string& key, int placed) {
    Object& child = engine.CreateObject(key, &pool_object);
    engine.CreateObject("T", &child).SetActive(false);
    for (int i = 0; i < placed; ++i) engine.CreateObject("P" + std::to_string(i), &child).SetActive(false);
    return child;
  }
  // Declared before the pool, since members are initialised in this order and the pool is added to
  // this object.
  Object& pool_object = engine.CreateObject("Pull");
  MonoPull& pool = pool_object.AddComponent<MonoPull>();
};

TEST_F(MonoPullTest, HandsOutPlacedObjectsInSiblingOrderThenGrowsByCopies) {
  Object& popup = AddKey("Popup", 2);
  pool.Init();
  EXPECT_EQ(MonoPull::Instance.Get(), &pool);
  Object* first = pool.Pop("Popup");
  Object* second = pool.Pop("Popup");
  // Both placed objects are in use by now, so this Pop has to copy the template.
  Object* third = pool.Pop("Popup");
  EXPECT_EQ(first, &popup.Child(1));
  EXPECT_EQ(second, &popup.Child(2));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Parent(), &popup);
  // A copy is named after its key and its own instance id, not after the template.
  EXPECT_EQ(third->Name(), "Popup " + std::to_string(third->InstanceId()));
  for (Object* o : {first, second, third}) EXPECT_TRUE(o->ActiveSelf()) << o->Name();
  EXPECT_FALSE(popup.Child(0).ActiveSelf()) << "the template is never handed out";
  EXPECT_EQ(pool.Entries("Popup")->size(), 3u);
}

TEST_F(MonoPullTest, AReturnedObjectIsHiddenAndHandedOutAgainFirst) {
  AddKey("Popup", 2);
  pool.Init();
  Object* first = pool.Pop("Popup");
  pool.Pop("Popup");
  pool.Return(*first, "Popup");
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(pool.Pop("Popup"), first);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_EQ(pool.Entries("Popup")->size(), 2u) << "no copy while an entry was free";
}

TEST_F(MonoPullTest, ReturnWithoutAKeyFindsTheKeyHoldingTheObject) {
  AddKey("Zebra", 1);
  AddKey("Lion", 1);
  pool.Init();
  Object* lion = pool.Pop("Lion");
  pool.Return(*lion);
  EXPECT_FALSE(lion->ActiveSelf());
  // The entry keeps its own flag beside the object's active state, and Return has to clear both.
  EXPECT_FALSE(pool.Entries("Lion")->at(0).active);
  EXPECT_EQ(pool.Pop("Lion"), lion);
}

TEST_F(MonoPullTest, FreeEntriesGoOutInListOrderWhateverOrderTheyCameBackIn) {
  Object& popup = AddKey("Popup", 3);
  AddKey("Zebra", 1);
  pool.Init();
  Object* a = pool.Pop("Popup");
  Object* b = pool.Pop("Popup");
  Object* c = pool.Pop("Popup");
  pool.Return(*c, "Popup");
  pool.Return(*a, "Popup");
  pool.Return(*b, "Zebra");  // not Zebra's: nothing happens
  EXPECT_TRUE(b->ActiveSelf());
  pool.Return(*b);
  MonoPull::PullNode* extra = pool.Extend("Popup");  // a free copy at the end of the list
  ASSERT_NE(extra, nullptr);
  Object* d = extra->obj.Get();
  // They came back as c, a, b but go out as a, b, c, and the copy added last comes last.
  EXPECT_EQ(pool.Pop("Popup"), a);
  EXPECT_EQ(pool.Pop("Popup"), b);
  EXPECT_EQ(pool.Pop("Popup"), c);
  EXPECT_EQ(pool.Pop("Popup"), d);
  EXPECT_EQ(pool.Entries("Popup")->size(), 4u);
  // The template, three placed objects and one copy.
  EXPECT_EQ(popup.ChildCount(), 5u);
}

TEST_F(MonoPullTest, ReturningTwiceLeavesTheEntryFree) {
  AddKey("Popup", 1);
  pool.Init();
  Object* obj = pool.Pop("Popup");
  pool.Return(*obj, "Popup");
  pool.Return(*obj, "Popup");
  EXPECT_FALSE(obj->ActiveSelf());
  EXPECT_EQ(pool.Pop("Popup"), obj);
  // If the second Return had freed the object twice, two holders would now share it.
  EXPECT_NE(pool.Pop("Popup"), obj) << "free once, handed out once";
}

TEST_F(MonoPullTest, AKeyWithOnlyATemplateCopiesOnTheFirstPop) {
  Object& key = AddKey("Boar", 0);
  pool.Init();
  // The template is not an entry, so a key without placed objects starts with an empty list.
  EXPECT_TRUE(pool.Entries("Boar")->empty());
  Object* boar = pool.Pop("Boar");
  ASSERT_NE(boar, nullptr);
  EXPECT_NE(boar, &key.Child(0));
  // Get gives the template itself, while Pop gives a copy of it.
  EXPECT_EQ(pool.Get("Boar"), &key.Child(0));
  EXPECT_EQ(boar->Parent(), &key);
}

TEST_F(MonoPullTest, ADestroyedFreeEntryStaysAndCostsACopyOnEveryPop) {
  AddKey("Popup", 1);
  pool.Init();
  Object* placed = pool.Pop("Popup");
  pool.Return(*placed, "Popup");
  // The pointer `placed` is dangling from here on; the pool's own reference to the object turns
  // empty instead.
  engine.DestroyImmediate(*placed);
  Object* a = pool.Pop("Popup");
  pool.Return(*a, "Popup");
  // The dead entry and the copy `a`, which was added behind it.
  EXPECT_EQ(pool.Entries("Popup")->size(), 2u);
  // The dead entry comes first and is free, so the next Pop copies again although `a` is free too.
  Object* b = pool.Pop("Popup");
  EXPECT_NE(b, a);
  EXPECT_EQ(pool.Entries("Popup")->size(), 3u);
  EXPECT_FALSE(pool.Entries("Popup")->at(0).obj) << "the dead entry is still listed";
}

TEST_F(MonoPullTest, CopiesCarryTheTemplatesComponentsAndFields) {
  Object& key = AddKey("Pack", 0);
  Object& inner = engine.CreateObject("Inner", &key.Child(0));
  MonoPull& nested = key.Child(0).AddComponent<MonoPull>();
  nested.key = "x";
  // Points inside the template, so a copy that kept the reference unchanged would still use the
  // template's "Inner".
  nested.Here = &inner;
  pool.Init();
  Object* copy = pool.Pop("Pack");
  auto* copied = copy->GetComponent<MonoPull>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->key, "x");
  EXPECT_EQ(copied->Here.Get(), copy->Find("Inner")) << "references inside the copy point into the copy";
}

TEST_F(MonoPullTest, PrintHashLogsEveryKeyAndEntryAsOneMessage) {
  AddKey("A", 1);
  AddKey("B", 0);
  pool.Init();
  // Init logs the content by itself. A key without entries still gets its heading line.
  EXPECT_EQ(LogLines().back(), "Key \"A\" :\n\t - P0 (Object)\nKey \"B\" :\n");
  // Destroyed behind the pool's back, so the entry stays listed and is printed as Null.
  engine.DestroyImmediate(*pool.Entries("A")->at(0).obj);
  pool.PrintHash();
  EXPECT_EQ(LogLines().back(), "Key \"A\" :\n\t - Null\nKey \"B\" :\n");
}

TEST_F(MonoPullTest, AKeyNamedTwiceIsTheLaterChildWhole) {
  AddKey("Popup", 1);
  AddKey("Zebra", 0);
  Object& later = AddKey("Popup", 1);
  pool.Init();
  // The "P0" of the first child is dropped, not merged: the key lists a single entry, and the Pop
  // below shows it is the later child's.
  EXPECT_EQ(LogLines().back(), "Key \"Popup\" :\n\t - P0 (Object)\nKey \"Zebra\" :\n")
      << "one key, in the place of its first child";
  EXPECT_EQ(pool.Pop("Popup"), &later.Child(1));
  Object* copy = pool.Pop("Popup");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), &later) << "copies of the template they are listed with";
  EXPECT_EQ(pool.Get("Popup"), &later.Child(0));
}

TEST_F(MonoPullTest, UnknownKeysGiveNothing) {
  AddKey("A", 0);
  pool.Init();
  EXPECT_EQ(pool.Pop("Nope"), nullptr);
  EXPECT_EQ(pool.Get("Nope"), nullptr);
  EXPECT_EQ(pool.Extend("Nope"), nullptr);
  EXPECT_TRUE(log->Contains("MonoPull: no key \"Nope\""));
}

TEST_F(MonoPullTest, InstatuateHerePlacesACopyOfTheKeysTemplateUnderHere) {
  AddKey("Popup", 0);
  Object& here = engine.CreateObject("Here");
  pool.key = "Popup";
  pool.Here = &here;
  // This test does not call Init first; placing a copy works without it.
  pool.InstatuateHere();
  ASSERT_EQ(here.ChildCount(), 1u);
  // The copy keeps the template's name here, unlike the copies made by Pop.
  EXPECT_EQ(here.Child(0).Name(), "T");
  pool.key = "";
  pool.InstatuateHere();
  EXPECT_EQ(here.ChildCount(), 1u) << "an empty key places nothing";
}

TEST_F(MonoPullTest, SetHealthHungredGivesEachKeysFirstCreatureItsServingsFromItsHitPoints) {
  // The creature sits below the inactive template; only the first pair of each stat is set.
  Object& zebra = AddKey("Zebra", 1);
  NPCBehaviour& creature = engine.CreateObject("Body", &zebra.Child(0)).AddComponent<NPCBehaviour>();
  creature.max_hp = 47;
  creature.values = {
      {StatType::energy, 9}, {StatType::hunger, 1}, {StatType::health, 2}, {StatType::health, 3}};
  // A second creature under the same key; with 90 hit points its 0 would become 45 if it were
  // reached.
  NPCBehaviour& placed = zebra.Child(1).AddComponent<NPCBehaviour>();
  placed.max_hp = 90;
  placed.values = {{StatType::health, 0}};
  // A key whose only creature has no hunger serving: nothing is added.
  Object& mouse = AddKey("Mouse", 0);
  NPCBehaviour& small = mouse.Child(0).AddComponent<NPCBehaviour>();
  small.max_hp = 5;
  small.values = {{StatType::health, 0}};
  // A key without a creature keeps its food as it is.
  Object& apple = AddKey("Apple", 0);
  Food& food = apple.Child(0).AddComponent<Food>();
  food.values = {{StatType::health, 8}};

  const MethodInfo* command = Registry::Of<MonoPull>().FindMethod("SetHealthHungred");
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->bindable) << "a designer command the console can call";
  command->invoke(pool, Json::array());

  auto amounts = [](const std::vector<StatValuePair>& values) {
    std::vector<int> out;
    for (const StatValuePair& pair : values) out.push_back(pair.value);
    return out;
  };
  // From 47 hit points, hunger gets a third, 47 / 3 = 15, and health a half, 47 / 2 = 23, both
  // rounded down. The energy pair and the second health pair keep their 9 and 3.
  EXPECT_EQ(amounts(creature.values), (std::vector<int>{9, 15, 23, 3}));
  EXPECT_EQ(amounts(placed.values), std::vector<int>{0}) << "only the first creature of a key";
  // 5 / 2 rounds down to 2, and the list still has one pair.
  EXPECT_EQ(amounts(small.values), std::vector<int>{2});
  EXPECT_EQ(amounts(food.values), std::vector<int>{8});
}

using MonoPullScene = TempDataTest;

TEST_F(MonoPullScene, ASceneFileConfiguresThePoolByItsHierarchy) {
  // "Here" names an object that comes later in the file, so the reference can only be resolved
  // once all the objects exist.
  Write("scenes/level.json", R"({"objects": [
    {"name": "Pull", "components": [{"type": "MonoPull", "key": "Popup", "Here": "Spot"}], "children": [
      {"name": "Popup", "children": [{"name": "Template", "active": false},
                                     {"name": "Placed", "active": false}]}]},
    {"name": "Spot"}]})");
  engine.LoadSceneNow("level");
  auto* pool = engine.FindComponent<MonoPull>();
  ASSERT_NE(pool, nullptr);
  pool->Init();
  // "Template" is the first child and is kept back, so the first object handed out is "Placed".
  EXPECT_EQ(pool->Pop("Popup"), engine.FindPath("Pull/Popup/Placed"));
  pool->InstatuateHere();
  EXPECT_NE(engine.FindPath("Spot/Template"), nullptr);
}

}  // namespace
}  // namespace wh::testing
