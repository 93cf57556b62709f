// Objects that exist only on some levels: the per-level holders, the single-level filter, the camera's
// per-layer distances and the designer commands that build and dress the holders.
#include <glm/gtx/norm.hpp>

#include "engine/render/camera_component.h"
#include "game/core/static_data.h"
#include "game/spawning/cull_distances.h"
#include "game/spawning/destroy_if_level_doesnt_match.h"
#include "game/spawning/set_obj_active_on_level.h"
#include "tests/game/game_test.h"
#include "tests/game/player/player_fixture.h"

namespace wh::testing {
namespace {

// Components that pick by level read the static StaticData::MissionLevel, so each test sets it
// before the component under test runs.
class LevelObjectsTest : public GameTest {
 protected:
  LevelObjectsTest() { RegisterAllTypes(); }
  // The level number is static and outlives the fixture, so it is put back to 1 for whichever test
  // runs next in the process.
  ~LevelObjectsTest() override { StaticData::MissionLevel = 1; }

  // A holder set with `entries` holders, all active to begin with; `empty` names entries left null.
  SetObjActiveOnLevel& Holders(int entries, int level, std::vector<int> empty = {}) {
    StaticData::MissionLevel = level;
    Object& root = engine.CreateObject("Levels");
    // The root stays off while the list is filled, because the choice of holder is made when the
    // object is switched on. With an active root the component would meet an empty list.
    root.SetActive(false);
    auto& set = root.AddComponent<SetObjActiveOnLevel>();
    for (int i = 0; i < entries; ++i) {
      Object& holder = engine.CreateObject(" (" + std::to_string(i) + ")", &root);
      // The child object is made either way; only the list entry becomes null. Child indices
      // therefore still match list indices, and Active() can show what happened to an unlisted
      // holder.
      const bool left_empty = std::find(empty.begin(), empty.end(), i) != empty.end();
      set.setActiveObj.push_back(left_empty ? nullptr : &holder);
    }
    // Switching on applies the level at once: the callers look at the holders without running a
    // frame.
    root.SetActive(true);
    return set;
  }
  // Indices of the active children of the holder set's object.
  std::vector<int> Active(SetObjActiveOnLevel& set) {
    std::vector<int> out;
    const auto& children = set.GetObject().Children();
    for (size_t i = 0; i < children.size(); ++i) {
      if (children[i]->ActiveSelf()) out.push_back(static_cast<int>(i));
    }
    return out;
  }
};

TEST_F(LevelObjectsTest, OnlyTheCurrentLevelsHolderIsActive) {
  struct Case {
    int entries, level;
    std::vector<int> empty, active;
  };
  // Indices count from 0, so 31 entries cover levels 0 to 30, while with 30 entries level 30 has
  // no holder and all go off. With entry 7 null on level 7, holder 7 is on only because nothing
  // touched it. In the last case 2 stays on for the same reason and 5 is the level's own.
  for (const Case& c : {Case{31, 0, {}, {0}}, Case{31, 30, {}, {30}}, Case{30, 30, {}, {}},
                        Case{31, 7, {7}, {7}}, Case{12, 5, {2}, {2, 5}}}) {
    SCOPED_TRACE("entries " + std::to_string(c.entries) + ", level " + std::to_string(c.level));
    SetObjActiveOnLevel& set = Holders(c.entries, c.level, c.empty);
    // An empty entry leaves its object alone (here: still active); every listed holder but the level's is
    // off.
    EXPECT_EQ(Active(set), c.active);
    engine.DestroyImmediate(set.GetObject());
  }
}

TEST_F(LevelObjectsTest, ALevelFilteredObjectExistsOnlyOnItsLevel) {
  for (int level : {11, 12, 0}) {
    StaticData::MissionLevel = level;
    Object& object = engine.CreateObject("Only on 12");
    object.AddComponent<DestroyIfLevelDoesntMatch>().levelNumber = 12;
    // The handle turns false once the object is destroyed, so the result can be read without
    // touching a dead reference.
    Ref<Object> handle = &object;
    Frames(1);
    EXPECT_EQ(static_cast<bool>(handle), level == 12) << "level " << level;
    // Only the round for level 12 leaves an object behind, and it is removed before the next level
    // is tried.
    if (handle) engine.DestroyImmediate(*handle);
  }
}

TEST_F(LevelObjectsTest, SortOrdersChildrenByTheirFirstNumberAndRefusesAnIncompleteSet) {
  // The set starts with no holders; the children come afterwards, so InitSetActiveObj has to
  // gather them itself.
  SetObjActiveOnLevel& set = Holders(0, 0);
  Object& root = set.GetObject();
  // The first numbers are 2, 0 and 1 in creation order, so the expected 0, 1, 2 can only come from
  // sorting. In "b 2 (x9)" the 2 counts and the 9 is ignored.
  for (const char* name : {"b 2 (x9)", " (0)", "Reach1"}) engine.CreateObject(name, &root);
  set.InitSetActiveObj();
  ASSERT_EQ(set.setActiveObj.size(), 3u);
  EXPECT_EQ(set.setActiveObj[0]->Name(), " (0)");
  EXPECT_EQ(set.setActiveObj[1]->Name(), "Reach1");
  EXPECT_EQ(set.setActiveObj[2]->Name(), "b 2 (x9)");

  // A duplicate number, or a name without one, leaves the order as it was.
  for (const char* bad : {"again (1)", "no number"}) {
    Object& extra = engine.CreateObject(bad, &root);
    // Placed in front, where a sort that went ahead would have to move it: the number 1 belongs
    // behind " (0)".
    extra.SetSiblingIndex(0);
    set.Sort();
    EXPECT_EQ(root.Child(0).Name(), bad);
    engine.DestroyImmediate(extra);
  }
}

TEST_F(LevelObjectsTest, TheCameraTakesThirtyTwoDistancesAndKeepsItsOwnOtherwise) {
  for (size_t count : {32u, 31u}) {
    Object& object = engine.CreateObject("Camera");
    auto& camera = object.AddComponent<CameraComponent>();
    // A marker on a layer the list leaves at 0. It turns to 0 if the list is taken, since the
    // whole array is replaced, and stays 7 if the list of 31 is refused.
    camera.layer_cull_distances[3] = 7;
    auto& cull = object.AddComponent<CullDistances>();
    cull.distances.assign(count, 0.0f);
    if (count == 32) cull.distances[26] = 160;
    Frames(1);
    EXPECT_EQ(camera.layer_cull_distances[26], count == 32 ? 160.0f : 0.0f);
    EXPECT_EQ(camera.layer_cull_distances[3], count == 32 ? 0.0f : 7.0f);
    engine.DestroyImmediate(object);
  }
}

}  // namespace
}  // namespace wh::testing

namespace wh::test {
namespace {

// The designer commands on a level with a mission list and a pool that holds a boar template.
class HolderCommandsTest : public PlayerTest {
 protected:
  // The pool key has to be set before StartLevel, which builds the level from it. The boar
  // template is inactive, so the copies checked below must have been switched on by the command.
  HolderCommandsTest() {
    extra_pool_keys = R"({"name": "Boar", "children": [{"prefab": "boar", "active": false}]},)";
    StartLevel(R"({"name": "Levels", "components": [{"type": "SetObjActiveOnLevel"}]},
                  {"name": "Hill", "position": [10, 0, 20]},)");
    set = &Get<SetObjActiveOnLevel>("Levels");
    TaskController& tasks = *level->task_controller;
    // Task 0 keeps its default values and serves as the task that is not about reaching a place.
    tasks.tasks.resize(3);
    tasks.tasks[1] = Task{"", TaskAction::Reach, {"Boar", 3}, &Find("Hill"), nullptr, 5, 0};
    tasks.tasks[2] = Task{"", TaskAction::Reach, {"", 0}, &Find("Hill"), nullptr, 5, 0};
  }

  SetObjActiveOnLevel* set = nullptr;
};

TEST_F(HolderCommandsTest, HoldersAreMadePerTaskAndReachHoldersGetStillCreatures) {
  engine().CreateObject("old content", &set->GetObject());
  set->InstatuateSetActiveObj();
  // The children are counted after a frame, by which time a removal put off to the end of the
  // frame has taken place.
  Frames(1);
  Object& root = set->GetObject();
  ASSERT_EQ(root.ChildCount(), 3u) << "the old child is gone, one holder per task";
  ASSERT_EQ(set->setActiveObj.size(), 3u);
  EXPECT_EQ(set->setActiveObj[2]->Name(), " (2)");
  // Content placed in both reach holders must vanish in SetReach, or the child counts below would
  // be one too high.
  for (int i : {1, 2}) engine().CreateObject("before", set->setActiveObj[i].Get());

  set->SetReach();
  Frames(1);
  EXPECT_EQ(root.Child(0).Name(), " (0)") << "not a reaching task";
  Object& boars = root.Child(1);
  Object& empty = root.Child(2);
  EXPECT_EQ(boars.Name(), " (1) Reach");
  EXPECT_EQ(empty.Name(), " (2) Reach");
  EXPECT_EQ(empty.ChildCount(), 0u) << "an empty key only renames and clears";
  ASSERT_EQ(boars.ChildCount(), 3u);
  glm::vec3 previous(10, 0, 20);
  for (int b = 1; b <= 3; ++b) {
    // Copies are numbered from 1 in their names but from 0 as children.
    Object& copy = boars.Child(static_cast<size_t>(b - 1));
    EXPECT_EQ(copy.Name(), "Boar (" + std::to_string(b) + ") M:(1)");
    EXPECT_TRUE(copy.ActiveSelf());
    EXPECT_EQ(copy.GetComponent<NPCBehaviour>(), nullptr) << "a still model";
    const glm::vec3 p = copy.GetTransform().Position();
    // Each copy lies within 3 units of a point 3 further along x than the copy before it. The
    // first is measured from the hill at (10, 20), so around (13, 20); the second depends on where
    // the first landed.
    EXPECT_LE(glm::distance(glm::vec2(p.x, p.z), glm::vec2(previous.x + 3, previous.z)), 3.0f + 1e-4f);
    const glm::quat q = copy.GetTransform().Rotation();
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f) << "only a turn about the vertical axis";
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    EXPECT_EQ(copy.GetTransform().LocalScale(), glm::vec3(1.0f));
    previous = p;
  }
  // The log gives the centre of the first circle, 10 + 3 = 13, and not the copy's own position,
  // which may be up to 3 units away.
  EXPECT_EQ(Logged("[Boar (1) M:(1)] = (13.00, 0.00, 20.00)"), 1u);
}

}  // namespace
}  // namespace wh::test
