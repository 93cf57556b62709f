// The scene validator's checks that every level, quest, achievement and countdown can be played: a small
// sound level passes, and each kind of broken level gives its own line naming the file, the object, the
// component and the field.
#include "game/missions/mission_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/scene_validator.h"
#include "game/register_game.h"

namespace wh {
namespace {

// Wolves live in the woods at x = 100, zebras on the plain at x = -100; the spawner's ring is 20 m.
Json SoundLevel() {
  // The kind appears in two roles: the outer object's name is the key under which the pool holds
  // the creature, and task_key on the child is what goals are matched against. The "Lion" and
  // "Meat" cases below test these two separately.
  auto creature = [](const std::string& kind) {
    return Json{
        {"name", kind},
        {"children", {{{"name", kind}, {"components", {{{"type", "NPCBehaviour"}, {"task_key", {kind}}}}}}}}};
  };
  // Makes a spawn area with one box, 8 m by 8 m, centred at the given x. The layer is a number
  // here but a bit mask in the table of SpawnLocations: layer 20 pairs with 1 << 20. If the two
  // disagree, the area no longer matches the creatures meant for it.
  auto area = [](const std::string& name, int layer, double x) {
    return Json{
        {"name", name},
        {"layer", layer},
        {"children",
         {{{"name", "Box"},
           {"layer", layer},
           {"position", {x, 0, 0}},
           {"components", {{{"type", "BoxCollider"}, {"is_trigger", true}, {"size", {8, 0.4, 8}}}}}}}}};
  };
  // The index is the level number, and the broken cases address entries 1, 2 and 3 by it, so their
  // order matters. Sleep entries fill the list up to index 30, which makes the 31 entries that
  // free play and thirty levels need.
  Json tasks = Json::array();
  tasks.push_back({{"action_req", "KillThemAll"}, {"task_key_value", {{"value", 1000}}}});
  // Wolves and Point 1 are both at x = 100. The zone's 10 m and the spawner's 20 m ring give a
  // reach of 30 m, while the zebras' box lies 200 m away; that distance is what the wrong-area
  // case depends on.
  tasks.push_back({{"action_req", "Kill"},
                   {"task_key_value", {{"task_key", "Wolf"}, {"value", 2}}},
                   {"point", "MissionPoints/Point 1"},
                   {"radius", 10}});
  tasks.push_back({{"action_req", "Reach"}, {"point", "MissionPoints/Point 2"}, {"radius", 3}});
  // This goal has no point, so the level begins by spawning a creature from the pool, and the key
  // must exist there.
  tasks.push_back({{"action_req", "Eat"}, {"task_key_value", {{"task_key", "Zebra"}, {"value", 1}}}});
  while (tasks.size() < 31) tasks.push_back({{"action_req", "Sleep"}});
  // The ground is flat at height 0 and spans -200 to 200 on both axes, so both points stand on it.
  // "Elsewhere" exists but is neither a child of MissionPoints nor a find trigger; cases use it
  // for a reference that leads to an object of the wrong sort.
  return {{"objects",
           {{{"name", "Pull"},
             {"components", {{{"type", "MonoPull"}}}},
             {"children", {creature("Wolf"), creature("Zebra")}}},
            {{"name", "Spawns"},
             {"components",
              {{{"type", "SpawnLocations"},
                {"Keys",
                 {{{"layer", 1 << 20}, {"Keys", {"Wolf"}}}, {{"layer", 1 << 21}, {"Keys", {"Zebra"}}}}}}}},
             {"children", {area("Woods", 20, 100), area("Plain", 21, -100)}}},
            {{"name", "Spawner"},
             {"components", {{{"type", "BotController"}, {"max_spawn_radius", 20}, {"SL", "Spawns"}}}}},
            {{"name", "MissionPoints"},
             {"components", {{{"type", "MissionPoints"}}}},
             {"children",
              {{{"name", "Point 1"}, {"position", {100, 0, 0}}},
               {{"name", "Point 2"}, {"position", {-100, 0, 0}}}}}},
            {{"name", "Ground"},
             {"components",
              {{{"type", "TerrainCollider"},
                {"height_field",
                 {{"columns", 2},
                  {"rows", 2},
                  {"size", {400, 400}},
                  {"origin", {-200, 0, -200}},
                  {"heights", {0, 0, 0, 0}}}}}}}},
            {{"name", "Elsewhere"}},
            {{"name", "Countdown"}, {"components", {{{"type", "Timer"}, {"levels", {5}}, {"time", {60}}}}}},
            {{"name", "Find"}, {"components", {{{"type", "AchievementQuestFind"}}}}},
            {{"name", "Mission"}, {"components", {{{"type", "TaskController"}, {"tasks", tasks}}}}},
            {{"name", "Quests"},
             {"components",
              {{{"type", "TaskGiverController"},
                {"QuestsList",
                 {{{"action_req", "Reach"}, {"point", "MissionPoints/Point 1"}, {"radius", 3}},
                  {{"action_req", "Kill"}, {"quest_key_value", {{"quest_key", "Zebra"}, {"value", 1}}}}}}}}}},
            {{"name", "Achievements"},
             {"components",
              {{{"type", "AchievementController"},
                {"achievement",
                 {{{"name", "A"},
                   {"achievementType", "Kill"},
                   {"task_keys_values", {{"task_key", "all"}, {"value", 1}}}},
                  {{"name", "B"}, {"achievementType", "Find"}, {"point", "Find"}}}}}}}}}}};
}

// Searches the top-level objects and returns a reference into the level, so an assignment through
// it edits the level in place. A misspelled name throws, which fails the test instead of leaving
// the level unbroken.
Json& Named(Json& level, const std::string& name) {
  for (Json& o : level["objects"]) {
    if (o.value("name", "") == name) return o;
  }
  throw std::logic_error("no object " + name);
}
// The fixed index 0 works in these three helpers because SoundLevel gives each of the objects a
// single component.
Json& Tasks(Json& level) { return Named(level, "Mission")["components"][0]["tasks"]; }
Json& Quests(Json& level) { return Named(level, "Quests")["components"][0]["QuestsList"]; }
Json& Achievements(Json& level) { return Named(level, "Achievements")["components"][0]["achievement"]; }

// The validator reads scene files, so every level is written to a temporary directory that also
// serves as the engine's root.
class MissionRulesTest : public ::testing::Test {
 protected:
  MissionRulesTest() {
    RegisterAllTypes();
    // Opening an ofstream creates a file but no directories, so the folder for the scene has to
    // exist beforehand.
    std::filesystem::create_directories(dir / "scenes");
    engine = std::make_unique<Engine>(EngineConfig{dir.string(), 1});
  }
  ~MissionRulesTest() override {
    // Members are destroyed after the destructor's body, so without this reset the engine would
    // outlive the directory it is rooted in.
    engine.reset();
    std::filesystem::remove_all(dir);
  }

  // The mission rule's lines for `level`, each with the file's path cut off; the problems other components'
  // own checks find in the small fixture are not this rule's.
  std::vector<std::string> Problems(const Json& level) {
    const std::string path = engine->ScenePath("level");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // validator opens the file. Opening it also truncates the level left by the previous call.
    std::ofstream(path) << level.dump();
    std::vector<std::string> lines;
    for (std::string line : ValidateSceneFile(*engine, path)) {
      // The path contains the process id and changes with each run; a fixed "FILE" in its place
      // lets the expected lines be plain constants.
      if (line.starts_with(path)) line = "FILE" + line.substr(path.size());
      // The last two entries include the word component because the level also has an object named
      // "MissionPoints", and the bare name would let through lines about that object's other
      // problems.
      for (const char* mine : {"\"TaskController\"", "\"TaskGiverController\"", "\"AchievementController\"",
                               "component \"MissionPoints\"", "component \"Timer\""}) {
        if (line.find(mine) != std::string::npos) lines.push_back(line);
      }
    }
    return lines;
  }

  // The process id keeps test processes running at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("wh_mission_rules_" + std::to_string(getpid()));
  std::unique_ptr<Engine> engine;
};

TEST_F(MissionRulesTest, ASoundLevelPassesAndEachBrokenOneGivesItsLine) {
  // The baseline has to be free of problems, or a line found in a broken level could not be put
  // down to its one change.
  EXPECT_EQ(Problems(SoundLevel()), std::vector<std::string>{});

  struct Case {
    const char* kind;
    std::function<void(Json& level)> breaks;
    std::string line;
  };
  // Each prefix stops right after the word field, so a case adds just the quoted field path and
  // the message.
  const std::string mission = R"(FILE: object "Mission", component "TaskController", field )";
  const std::string quests = R"(FILE: object "Quests", component "TaskGiverController", field )";
  const std::string list = R"(FILE: object "Achievements", component "AchievementController", field )";
  // Every case makes one small change and expects exactly one line, so a change must not trip a
  // second rule. Removing the last task, for example, leaves 30 entries but keeps the indexes of
  // the others. For two achievements of one name, the later entry is the one reported.
  const Case cases[] = {
      {"a kind no spawn box places", [](Json& l) { Tasks(l)[1]["task_key_value"]["task_key"] = "Lion"; },
       mission +
           R"("tasks.1.task_key_value.task_key": "Lion": no creature of the level's spawn table carries this key, so none ever appears)"},
      {"a kind that lives in another area",
       [](Json& l) { Tasks(l)[1]["task_key_value"]["task_key"] = "Zebra"; },
       mission +
           R"("tasks.1.task_key_value.task_key": "Zebra" never appears near "MissionPoints/Point 1": no spawn box within 30 m (zone and spawn ring) places one)"},
      {"a place to reach without a point", [](Json& l) { Tasks(l)[2].erase("point"); },
       mission + R"("tasks.2.point": a Reach goal is won in its zone: give it a point and a radius above 0)"},
      {"a place the registry does not hold", [](Json& l) { Tasks(l)[2]["point"] = "Elsewhere"; },
       mission +
           R"("tasks.2.point": "Elsewhere" is not a child of MissionPoints: put the place there, where the mission point registry finds it)"},
      {"a place off the ground",
       [](Json& l) {
         // Raises Point 2 to 5 m above ground at 0. Task 2 uses the same point, yet the problem is
         // reported once, on the registry and not on the task.
         Named(l, "MissionPoints")["children"][1]["position"] = {-100, 5, 0};
       },
       R"(FILE: object "MissionPoints", component "MissionPoints": "MissionPoints/Point 2" stands at height 5.00, the ground under it at 0.00: a zone there misses the player; put it on the ground (python3 tools/levels/make_levels.py does))"},
      {"a countdown level without its seconds",
       [](Json& l) {
         // The time list keeps its single entry of 60, so two levels face one duration.
         Named(l, "Countdown")["components"][0]["levels"] = {5, 6};
       },
       R"(FILE: object "Countdown", component "Timer", field "time": has 1 entries for 2 levels: give each level of levels its seconds)"},
      {"a countdown on free play", [](Json& l) { Named(l, "Countdown")["components"][0]["levels"] = {0}; },
       R"(FILE: object "Countdown", component "Timer", field "levels": entry 0: level 0 with 60 s; a countdown is for a mission level 1-30 and lasts more than 0 s)"},
      {"a count of 0", [](Json& l) { Tasks(l)[1]["task_key_value"]["value"] = 0; },
       mission +
           R"("tasks.1.task_key_value.value": asks for 0: the goal is complete before anyone plays it; ask for 1 or more)"},
      {"a task without a place whose kind the pool lacks",
       [](Json& l) { Tasks(l)[3]["task_key_value"]["task_key"] = "Meat"; },
       mission +
           R"("tasks.3.task_key_value.task_key": the task has no point, so the level starts by spawning one "Meat"; the pool holds no creature under that key)"},
      {"a level without a task", [](Json& l) { Tasks(l).erase(Tasks(l).size() - 1); },
       mission + R"("tasks": holds 30 entries; free play and the levels 1-30 need 31)"},
      {"a quest kind that never completes", [](Json& l) { Quests(l)[1]["action_req"] = "Sleep"; },
       quests +
           R"("QuestsList.1.action_req": a Sleep quest never completes: use Eat, Kill, Save, KillThemAll, Reach or Bring)"},
      {"a quest keyed \"all\"", [](Json& l) { Quests(l)[1]["quest_key_value"]["quest_key"] = "all"; },
       quests +
           R"("QuestsList.1.quest_key_value.quest_key": a counted quest needs a creature key (quests know no "all"))"},
      {"two achievements of one name", [](Json& l) { Achievements(l)[1]["name"] = "A"; },
       list +
           R"("achievement.1.name": "A" is empty or used twice: the name prefixes the stored keys, so each must be its own)"},
      {"a find achievement without its trigger", [](Json& l) { Achievements(l)[1]["point"] = "Elsewhere"; },
       list +
           R"("achievement.1.point": a find achievement needs the object of an AchievementQuestFind trigger)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each case breaks a new copy; on a shared level the faults would pile up and the later cases
    // would see several lines.
    Json level = SoundLevel();
    c.breaks(level);
    // Compares the whole list, so an additional line fails the case just as a missing one does.
    // The expectation is not fatal, and the remaining cases still run.
    EXPECT_EQ(Problems(level), std::vector<std::string>{c.line});
  }
}

}  // namespace
}  // namespace wh
