// `get` and `set` of object fields and of described component fields, dotted paths included.
#include <gmock/gmock.h>

#include <cmath>

#include "console_fixture.h"
#include "engine/automation/field_access.h"
#include "engine/core/type_registry.h"

namespace wh::test {
namespace {

// Drives the console's `get` and `set` through JSON commands and checks both the replies and the
// live engine objects behind them. Reads and object writes go through Ok, which expects success,
// while writes to the Probe hand back the raw reply so that refusals can be tested too. Each test
// gets a scene of its own from the fixture, so a write in one does not reach the next. Vectors are
// compared with a tolerance, since they may pass through transform arithmetic.
Json Vec(float x, float y, float z) { return Json::array({x, y, z}); }

// Stops at the first of three items that differs by more than 1e-4. It looks at indices 0 to 2
// only, so both sides must have at least three items, and a fourth would go unnoticed.
MATCHER_P(NearVec, expected, "") {
  for (size_t i = 0; i < 3; ++i) {
    if (std::abs(arg[i].template get<double>() - expected[i].template get<double>()) > 1e-4) return false;
  }
  return true;
}

class ConsoleFieldsTest : public ConsoleTest {
 protected:
  // If the command fails, Ok records the test failure and the absent "value" reads as null here.
  Json GetObject(const std::string& path, const std::string& field) {
    return Ok({{"cmd", "get"}, {"path", path}, {"field", field}})["value"];
  }
  void SetObject(const std::string& path, const std::string& field, const Json& value) {
    Ok({{"cmd", "set"}, {"path", path}, {"field", field}, {"value", value}});
  }
  Json GetProbe(const std::string& field) {
    return Ok({{"cmd", "get"}, {"path", "Herd/Leader"}, {"component", "Probe"}, {"field", field}})["value"];
  }
  // Does not expect success: the caller has to check "ok" itself.
  Json SetProbe(const std::string& field, const Json& value) {
    return Send(Json{
        {"cmd", "set"}, {"path", "Herd/Leader"}, {"component", "Probe"}, {"field", field}, {"value", value}});
  }
};

TEST_F(ConsoleFieldsTest, ObjectFieldsWithoutANameComeTogether) {
  // Only the parent moves, so Leader's world position becomes (1, 2, 3) while its local one stays
  // (0, 0, 0). Mixing up the two fields would show.
  engine.FindPath("Herd")->GetTransform().SetLocalPosition({1, 2, 3});
  Json all = Ok({{"cmd", "get"}, {"path", "Herd/Leader"}})["value"];
  EXPECT_EQ(all["name"], "Leader");
  EXPECT_EQ(all["active_in_hierarchy"], true);
  EXPECT_EQ(all["parent"], "Herd");
  EXPECT_EQ(all["children"], Json::array());
  EXPECT_THAT(all["position"], NearVec(Vec(1, 2, 3)));
  EXPECT_THAT(all["local_position"], NearVec(Vec(0, 0, 0)));
  std::vector<std::string> keys;
  for (auto& [key, value] : all.items()) keys.push_back(key);
  // Comparing vectors checks the order as well as the names, so a field added on one side only
  // fails here.
  EXPECT_EQ(keys, ObjectFieldNames());
  EXPECT_EQ(GetObject("Herd", "children"), Json({"Herd/Leader", "Herd/Follower"}));
}

TEST_F(ConsoleFieldsTest, WrittenObjectFieldsReadBack) {
  struct Case {
    std::string field;
    Json written;
    Json read;  // null: as written
  };
  // All cases write to the same Leader, one after the other. A layer can be given by number or by
  // name, but it reads back as a number: "Ground" gives 12.
  const std::vector<Case> cases = {
      {"tag", "Boss", nullptr},
      {"layer", 5, nullptr},
      {"layer", "Ground", 12},
      {"local_position", Vec(4, 5, 6), nullptr},
      {"rotation_euler", Vec(0, 90, 0), nullptr},
      {"local_scale", Vec(2, 2, 2), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " = " + c.written.dump());
    SetObject("Herd/Leader", c.field, c.written);
    Json expected = c.read.is_null() ? c.written : c.read;
    Json got = GetObject("Herd/Leader", c.field);
    // Lists are vectors here and need the tolerance; tags and layers must match exactly.
    if (expected.is_array()) {
      EXPECT_THAT(got, NearVec(expected));
    } else {
      EXPECT_EQ(got, expected);
    }
  }
  // Kept out of the table, because a rename changes the path at once and the table reads back
  // through the old one.
  SetObject("Herd/Leader", "name", "Chief");
  EXPECT_EQ(engine.FindPath("Herd/Leader"), nullptr);
  EXPECT_EQ(GetObject("Herd/Chief", "name"), "Chief");
}

TEST_F(ConsoleFieldsTest, PositionIsWorldAndLocalPositionIsToTheParent) {
  SetObject("Herd", "position", Vec(10, 0, 0));
  SetObject("Herd", "rotation_euler", Vec(0, 90, 0));
  SetObject("Herd/Leader", "position", Vec(10, 0, 5));
  // A yaw of 90 turns +z towards +x, so a world offset of +5 on z is -5 on the parent's own x.
  EXPECT_THAT(GetObject("Herd/Leader", "local_position"), NearVec(Vec(-5, 0, 0)));
  // Leader's own rotation was never written. The 90 comes from Herd, so this field is in world
  // space too.
  EXPECT_THAT(GetObject("Herd/Leader", "rotation_euler"), NearVec(Vec(0, 90, 0)));
}

TEST_F(ConsoleFieldsTest, DottedObjectFieldWritesOnlyThatPart) {
  SetObject("Herd", "local_position", Vec(1, 2, 3));
  // Indices count from 0, so part 1 is y: (1, 2, 3) becomes (1, 7, 3).
  SetObject("Herd", "local_position.1", 7);
  EXPECT_THAT(GetObject("Herd", "local_position"), NearVec(Vec(1, 7, 3)));
  EXPECT_EQ(GetObject("Herd", "local_position.2"), 3.0);
}

TEST_F(ConsoleFieldsTest, ParentMovesTheObjectAndKeepsItsWorldPlace) {
  SetObject("Rock", "position", Vec(3, 0, 0));
  SetObject("Herd", "position", Vec(1, 0, 0));
  // Follower has no offset of its own and stands at world x = 1 with Herd. To stay at world x = 3,
  // Rock needs a local x of 3 - 1 = 2.
  SetObject("Rock", "parent", "Herd/Follower");
  EXPECT_EQ(GetObject("Herd/Follower/Rock", "parent"), "Herd/Follower");
  EXPECT_THAT(GetObject("Herd/Follower/Rock", "position"), NearVec(Vec(3, 0, 0)));
  EXPECT_THAT(GetObject("Herd/Follower/Rock", "local_position"), NearVec(Vec(2, 0, 0)));

  // Null makes the object a root again, so its path shrinks back to "Rock".
  SetObject("Herd/Follower/Rock", "parent", nullptr);
  EXPECT_EQ(GetObject("Rock", "parent"), nullptr);
}

TEST_F(ConsoleFieldsTest, ActiveRunsTheLifeCycle) {
  Ok({{"cmd", "step"}, {"frames", 1}});
  SetObject("Herd", "active", false);
  // `active` is the object's own switch and stays true; `active_in_hierarchy` also depends on the
  // parents.
  EXPECT_EQ(GetObject("Herd/Leader", "active"), true);
  EXPECT_EQ(GetObject("Herd/Leader", "active_in_hierarchy"), false);
  EXPECT_FALSE(probe->IsActiveAndEnabled());
  // Deactivating stops the ticker's routine, so no tick comes while the herd is away.
  Ok({{"cmd", "step"}, {"seconds", 2}});
  EXPECT_FALSE(ring->Contains("Leader tick"));
}

TEST_F(ConsoleFieldsTest, ComponentFieldsWithoutANameIncludeEnabledAndRuntimeValues) {
  // Differs from the default 0, so the reply has to come from the live component.
  probe->hides = 4;
  Json all = Ok({{"cmd", "get"}, {"path", "Herd/Leader"}, {"component", "Probe"}})["value"];
  // Equality of the whole object also fails on extra keys: `touches` and `last_hide` are not
  // described by Probe and must stay out.
  EXPECT_EQ(all, Json::parse(R"({"enabled": true, "stats": {"hunger": 50, "speed": 1.5}, "counts": [1, 2, 3],
                                 "offset": [0.0, 0.0, 0.0], "target": null, "mood": "Calm", "hides": 4})"));
}

TEST_F(ConsoleFieldsTest, DottedComponentFieldsReachIntoStructsAndLists) {
  EXPECT_EQ(GetProbe("stats.hunger"), 50);
  EXPECT_EQ(GetProbe("counts.1"), 2);

  EXPECT_EQ(SetProbe("stats.hunger", 9)["ok"], true);
  EXPECT_EQ(probe->stats.hunger, 9);
  EXPECT_EQ(probe->stats.speed, 1.5f);  // the rest of the struct is written back as it was
  EXPECT_EQ(SetProbe("counts.2", 30)["ok"], true);
  EXPECT_EQ(probe->counts, (std::vector<int>{1, 2, 30}));
}

TEST_F(ConsoleFieldsTest, ARefusedValueLeavesTheFieldAsItWas) {
  // The list's reader fails on its third item, after clearing and filling the first two.
  Json reply = SetProbe("counts", Json::array({7, 8, "nine"}));
  EXPECT_EQ(reply["ok"], false);
  // Items are counted from 0 in messages, so "nine" is [2].
  EXPECT_NE(reply["error"].get<std::string>().find("[2]"), std::string::npos) << reply.dump();
  EXPECT_EQ(probe->counts, (std::vector<int>{1, 2, 3}));

  // Below the field's least value (counts cannot be negative), and a negative scale.
  reply = SetProbe("counts.1", -2);
  // Probe puts Min(0) on the whole list, yet it also holds for a single item written by a dotted
  // path.
  EXPECT_NE(reply.value("error", "").find("[1]: -2 is out of range: use 0 or more"), std::string::npos)
      << reply.dump();
  EXPECT_EQ(probe->counts, (std::vector<int>{1, 2, 3}));
  reply = Send(Json{
      {"cmd", "set"}, {"path", "Herd/Leader"}, {"field", "local_scale"}, {"value", Json::array({1, -1, 1})}});
  EXPECT_NE(reply.value("error", "").find("[1]: -1 is out of range"), std::string::npos) << reply.dump();
  // The valid first and third items must not be applied either.
  EXPECT_EQ(engine.FindPath("Herd/Leader")->GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(ConsoleFieldsTest, ReferencesAreWrittenAndReadAsPaths) {
  EXPECT_EQ(SetProbe("target", "Herd/Follower")["ok"], true);
  // Compares pointers: the written path has been resolved to the object itself.
  EXPECT_EQ(probe->target.Get(), engine.FindPath("Herd/Follower"));
  EXPECT_EQ(GetProbe("target"), "Herd/Follower");
  // Null is a valid value that clears the reference, unlike a path that finds no object, which is
  // refused.
  EXPECT_EQ(SetProbe("target", nullptr)["ok"], true);
  EXPECT_EQ(probe->target.Get(), nullptr);
}

TEST_F(ConsoleFieldsTest, EnumsRuntimeFieldsAndEnabledCanBeWritten) {
  EXPECT_EQ(SetProbe("mood", "Angry")["ok"], true);
  EXPECT_EQ(probe->mood, ProbeMood::Angry);
  EXPECT_EQ(SetProbe("hides", 3)["ok"], true);
  EXPECT_EQ(probe->hides, 3);
  // `enabled` is not among the fields Probe describes, but the same commands read and write it.
  EXPECT_EQ(SetProbe("enabled", false)["ok"], true);
  EXPECT_FALSE(probe->Enabled());
  EXPECT_EQ(GetProbe("enabled"), false);
}

}  // namespace
}  // namespace wh::test
