/*
 * Walks the scene's object trees and reports the goals that could not be completed as they are set
 * up. Spawnable first joins the pool's templates, the spawn table and the spawn boxes into one
 * answer to which creature kinds appear and where. Rules is built on that, notes the terrain and
 * the mission point registries, and then goes through tasks, quests and achievements. Tasks and
 * quests are both brought into the Goal form, so CheckGoal can judge them together, with flags for
 * their differences. The scene is only read; the findings go into the caller's SceneProblems.
 */
#include "game/missions/mission_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/core/height_field.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/terrain_collider.h"
#include "game/core/mono_pull.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/achievement_controller.h"
#include "game/missions/achievement_quest_find.h"
#include "game/missions/mission_points.h"
#include "game/missions/task_controller.h"
#include "game/missions/task_giver_controller.h"
#include "game/spawning/bot_controller.h"
#include "game/spawning/spawn_locations.h"

namespace wh {
namespace {

// Free play has index 0, so level n sits at index n and the highest level is kLevels - 1.
constexpr size_t kLevels = 31;         // free play and the mission levels 1-30
constexpr float kGroundTolerance = 1;  // m a place may stand off the ground and still be entered

// Appends an object's own components before those of its children, depth first, so the front of
// the result is the first one in hierarchy order.
template <typename T>
void Collect(const Object& object, std::vector<const T*>& out) {
  for (T* c : object.GetComponents<T>()) out.push_back(c);
  for (const auto& child : object.Children()) Collect(*child, out);
}

// The pointers are borrowed from the scene and hold only while its objects live.
template <typename T>
std::vector<const T*> All(const std::vector<const Object*>& roots) {
  std::vector<const T*> out;
  for (const Object* root : roots) Collect(*root, out);
  return out;
}

const char* ActionName(TaskAction action) {
  for (const auto& [value, name] : EnumNames<TaskAction>::values) {
    if (value == action) return name;
  }
  return "?";
}

bool IsOneOf(TaskAction action, std::initializer_list<TaskAction> kinds) {
  return std::find(kinds.begin(), kinds.end(), action) != kinds.end();
}

// What the level's spawner can place and where: the creature kinds (key-list entries) behind each pool key,
// and the spawn boxes with the kinds their layer's row of the spawn table lists.
class Spawnable {
 public:
  // The pool has to be read before the boxes: the spawn table names pool keys, and kinds_ turns
  // these into the creature kinds that goals ask for.
  explicit Spawnable(const std::vector<const Object*>& roots) {
    for (const MonoPull* pull : All<MonoPull>(roots)) {
      for (const auto& group : pull->GetObject().Children()) {
        // Only a group's first child is read, as the template for the whole group; an empty group
        // has no front to read.
        if (group->Children().empty()) continue;
        if (const NPCBehaviour* npc = group->Children().front()->GetComponent<NPCBehaviour>())
          kinds_[group->Name()] = npc->task_key;
      }
    }
    const std::vector<const BotController*> spawners = All<BotController>(roots);
    // Without a spawner or its table no box is known, so Spawned and LivesNear answer false for
    // every kind, while IsCreatureKey still works from the pool.
    if (spawners.empty() || !spawners.front()->SL) return;
    const BotController& spawner = *spawners.front();
    ring_ = spawner.max_spawn_radius;
    const SpawnLocations& table = *spawner.SL;
    for (const BoxCollider* box : table.GetObject().GetComponentsInChildren<BoxCollider>(true)) {
      const Object& object = box->GetObject();
      const glm::vec3 p = object.GetTransform().Position();
      Box placed{{p.x, p.z}, {}};
      for (const SpawnedLayers& row : table.Keys) {
        // The row holds a bit mask and the object a layer index: index 9 matches a row of 512. The
        // masks must be equal, so a row with two bits set matches no box.
        if (row.layer != (1 << object.Layer())) continue;
        for (const std::string& key : row.Keys) {
          const auto it = kinds_.find(key);
          if (it == kinds_.end()) continue;
          // Kinds from all matching rows and keys are merged, and the sets drop repeats.
          placed.kinds.insert(it->second.begin(), it->second.end());
          spawned_.insert(it->second.begin(), it->second.end());
        }
      }
      // A box that places no creature is kept too; LivesNear passes over it by its empty set.
      boxes_.push_back(std::move(placed));
    }
  }

  // A pool key whose template is a creature: what a task without a place spawns at its start.
  bool IsCreatureKey(const std::string& key) const { return kinds_.count(key) > 0; }
  // Some spawn box places a creature carrying `kind`.
  bool Spawned(const std::string& kind) const { return spawned_.count(kind) > 0; }
  // Some spawn box within `zone` + the spawner's ring of `point` places a creature carrying `kind` (any
  // creature when `kind` is empty): while the player is in the zone, such creatures appear around it.
  bool LivesNear(const std::string& kind, const glm::vec3& point, float zone) const {
    // With a zone of 20 and a ring of 60 the reach is 80: a box 75 m away counts, one 85 m away
    // does not. Height and the size of the box play no part, only the distance to its position.
    const float reach = zone + ring_;
    const glm::vec2 at{point.x, point.z};
    return std::any_of(boxes_.begin(), boxes_.end(), [&](const Box& box) {
      return glm::distance(box.xz, at) <= reach &&
             (kind.empty() ? !box.kinds.empty() : box.kinds.count(kind));
    });
  }
  float Ring() const { return ring_; }

 private:
  struct Box {
    glm::vec2 xz;
    std::set<std::string> kinds;
  };
  std::map<std::string, std::vector<std::string>> kinds_;  // pool key -> the key list of its creature
  std::vector<Box> boxes_;
  std::set<std::string> spawned_;
  float ring_ = 0;
};

// One task or quest entry as the rule reads it.
struct Goal {
  std::string field;      // "tasks.3"
  std::string key_field;  // "tasks.3.task_key_value.task_key"
  TaskAction action;
  std::string key;
  int value;
  const Object* point;
  // Set for tasks only; CheckQuests passes null.
  const Object* take;
  float radius;
};

// Holds what is looked up once per scene and shared by the checks. Building it already reports
// mission points that stand off the ground, before any Check method is called.
class Rules {
 public:
  Rules(const std::vector<const Object*>& roots, SceneProblems& out) : spawnable_(roots), out_(out) {
    // Must run before the registry loop, as CheckOnGround does nothing while ground_ is null. With
    // several valid terrains the last one is used.
    for (const TerrainCollider* terrain : All<TerrainCollider>(roots)) {
      if (terrain->height_field.IsValid()) ground_ = &terrain->height_field;
    }
    for (const MissionPoints* registry : All<MissionPoints>(roots)) {
      registries_.push_back(&registry->GetObject());
      // Each place is measured once here, however many goals share it, so CheckPlace needs to test
      // only where the place belongs.
      for (const auto& place : registry->GetObject().Children()) CheckOnGround(*registry, "", *place);
    }
  }

  void CheckTasks(const TaskController& mission) {
    // A wrong count does not end the check: the entries that do exist are still judged.
    if (mission.tasks.size() != kLevels) {
      out_.Add(mission, "tasks",
               fmt::format("holds {} entries; free play and the levels 1-30 need {}", mission.tasks.size(),
                           kLevels));
    }
    for (size_t i = 0; i < mission.tasks.size(); ++i) {
      const Task& t = mission.tasks[i];
      const std::string field = fmt::format("tasks.{}", i);
      Goal goal{field,
                field + ".task_key_value.task_key",
                t.action_req,
                t.task_key_value.task_key,
                t.task_key_value.value,
                t.point.Get(),
                t.takePoint.Get(),
                t.radius};
      // Free play, at index 0, is excused only from the rule that a count must be at least 1.
      CheckGoal(mission, goal, i == 0, false);
    }
  }

  void CheckQuests(const TaskGiverController& givers) {
    for (size_t i = 0; i < givers.QuestsList.size(); ++i) {
      const Quest& q = givers.QuestsList[i];
      const std::string field = fmt::format("QuestsList.{}", i);
      Goal goal{field,
                field + ".quest_key_value.quest_key",
                q.action_req,
                q.quest_key_value.quest_key,
                q.quest_key_value.value,
                q.point.Get(),
                nullptr,
                q.radius};
      CheckGoal(givers, goal, false, true);
    }
  }

  void CheckAchievements(const AchievementController& list) {
    std::set<std::string> names;
    for (size_t i = 0; i < list.achievement.size(); ++i) {
      const AchievementController::AchievementTask& a = list.achievement[i];
      const std::string field = fmt::format("achievement.{}", i);
      // The insert fails on a repeat, so the later achievement of two with the same name is the
      // one reported.
      if (a.name.empty() || !names.insert(a.name).second) {
        out_.Add(
            list, field + ".name",
            fmt::format("\"{}\" is empty or used twice: the name prefixes the stored keys, so each must be "
                        "its own",
                        a.name));
      }
      const std::string& key = a.task_keys_values.task_key;
      // Only these types have their key checked against creature kinds; for the others it is not
      // looked at.
      const bool keyed =
          a.achievementType == AchievementType::Kill || a.achievementType == AchievementType::Eat ||
          a.achievementType == AchievementType::Grap || a.achievementType == AchievementType::TimeGrap;
      if (keyed && key != "all" && !spawnable_.Spawned(key)) {
        out_.Add(
            list, field + ".task_keys_values.task_key",
            fmt::format("\"{}\": the level never spawns a creature with this key; use one its spawn table "
                        "places, or \"all\"",
                        key));
      }
      if (a.achievementType == AchievementType::Find) {
        // The trigger must sit on the point itself, because AchievementQuestFind reports its own
        // object to the controller. The height is tested here since such a spot need not be a
        // mission point.
        if (a.point && a.point->GetComponent<AchievementQuestFind>()) {
          CheckOnGround(list, field + ".point", *a.point);
        } else {
          out_.Add(list, field + ".point",
                   "a find achievement needs the object of an AchievementQuestFind trigger");
        }
      }
      // 1 and 30 pass, 0 and 31 are reported.
      if (a.achievementType == AchievementType::PassQuest &&
          (a.task_keys_values.value < 1 || a.task_keys_values.value >= static_cast<int>(kLevels))) {
        out_.Add(list, field + ".task_keys_values.value",
                 fmt::format("{} is no mission level: give one of 1-30", a.task_keys_values.value));
      }
    }
  }

 private:
  // The groups of tests are independent, so one goal can add several problems.
  void CheckGoal(const Component& at, const Goal& g, bool free_play, bool quest) {
    const char* action = ActionName(g.action);
    if (quest && !IsOneOf(g.action, {TaskAction::Eat, TaskAction::Kill, TaskAction::Save,
                                     TaskAction::KillThemAll, TaskAction::Reach, TaskAction::Bring})) {
      out_.Add(at, g.field + ".action_req",
               fmt::format("a {} quest never completes: use Eat, Kill, Save, KillThemAll, Reach or Bring",
                           action));
    }
    // The quest list is shorter because Take, Grap and GrapEat quests have already been reported
    // above as never completing.
    const bool zoned = quest ? IsOneOf(g.action, {TaskAction::Reach, TaskAction::Bring})
                             : IsOneOf(g.action, {TaskAction::Reach, TaskAction::Bring, TaskAction::Take,
                                                  TaskAction::Grap, TaskAction::GrapEat});
    if (zoned && !(g.point && g.radius > 0)) {
      out_.Add(at, g.field + ".point",
               fmt::format("a {} goal is won in its zone: give it a point and a radius above 0", action));
    }
    if (!quest && g.action == TaskAction::Take && !g.take) {
      out_.Add(at, g.field + ".takePoint",
               "a Take task counts only while its zone stands at the take point: set it");
    }
    // A null place passes here; where one is required, the tests above have reported it.
    CheckPlace(at, g.field + ".point", g.point);
    CheckPlace(at, g.field + ".takePoint", g.take);

    const bool counted = IsOneOf(g.action, {TaskAction::Eat, TaskAction::Kill, TaskAction::Save,
                                            TaskAction::KillThemAll, TaskAction::TimeGrap});
    if (counted && !free_play && g.value < 1) {
      // Cutting at the last dot turns "tasks.3.task_key_value.task_key" into
      // "tasks.3.task_key_value", to which ".value" is added; quest paths work the same way.
      out_.Add(at, g.key_field.substr(0, g.key_field.rfind('.')) + ".value",
               fmt::format("asks for {}: the goal is complete before anyone plays it; ask for 1 or more",
                           g.value));
    }

    // A KillThemAll task is left out because it asks for no kind: the last branch below only wants
    // some creature near its point.
    const bool keyed = quest ? IsOneOf(g.action, {TaskAction::Eat, TaskAction::Kill, TaskAction::Save,
                                                  TaskAction::KillThemAll})
                             : IsOneOf(g.action, {TaskAction::Eat, TaskAction::Kill, TaskAction::Save});
    const bool any_kind = g.key.empty() || g.key == "all";
    if (keyed && quest && any_kind) {
      out_.Add(at, g.key_field, "a counted quest needs a creature key (quests know no \"all\")");
    } else if (keyed && !any_kind) {
      // A meal task without a place spawns its own prey (one at its start, the next after each meal); its
      // pool key is checked below.
      const bool spawns_its_prey = !quest && g.action == TaskAction::Eat && !g.point;
      // Whether the kind spawns at all is asked first, and only then whether it does so near the
      // point, so a goal gets one of the two messages. Without a point, spawning anywhere is
      // enough.
      if (!spawns_its_prey && !spawnable_.Spawned(g.key)) {
        out_.Add(at, g.key_field,
                 fmt::format("\"{}\": no creature of the level's spawn table carries this key, so none ever "
                             "appears",
                             g.key));
      } else if (g.point && !spawnable_.LivesNear(g.key, g.point->GetTransform().Position(), g.radius)) {
        out_.Add(at, g.key_field, NotNear("\"" + g.key + "\"", *g.point, g.radius));
      }
    } else if (g.action == TaskAction::KillThemAll && g.point &&
               !spawnable_.LivesNear("", g.point->GetTransform().Position(), g.radius)) {
      out_.Add(at, g.field + ".point", NotNear("any creature", *g.point, g.radius));
    }
    // Here the key is read as a pool key, the name of a group, and not as a creature kind. "all"
    // is not exempt: without a point it is reported unless the pool has a creature group of that
    // name.
    if (!quest && !g.point && !g.key.empty() && !spawnable_.IsCreatureKey(g.key)) {
      out_.Add(
          at, g.key_field,
          fmt::format("the task has no point, so the level starts by spawning one \"{}\"; the pool holds no "
                      "creature under that key",
                      g.key));
    }
  }

  void CheckPlace(const Component& at, const std::string& field, const Object* place) {
    if (!place) return;
    // Only direct children count, as MissionPoints::InitPoints reads no deeper; a grandchild is
    // reported.
    const bool registered = std::any_of(registries_.begin(), registries_.end(),
                                        [&](const Object* r) { return place->Parent() == r; });
    if (!registered) {
      out_.Add(
          at, field,
          fmt::format("\"{}\" is not a child of MissionPoints: put the place there, where the mission point "
                      "registry finds it",
                      place->Path()));
    }
  }

  // A trigger zone at `place` must reach the player walking on the ground below it.
  void CheckOnGround(const Component& at, const std::string& field, const Object& place) {
    // A scene without terrain has no height to compare with, so its places are not judged.
    if (!ground_) return;
    const glm::vec3 p = place.GetTransform().Position();
    const float ground = HeightAt(*ground_, p.x, p.z);
    // The distance counts both ways: over ground at 12, heights from 11 to 13 pass, while 10.5 and
    // 13.5 are reported.
    if (std::fabs(p.y - ground) <= kGroundTolerance) return;
    out_.Add(
        at, field,
        fmt::format("\"{}\" stands at height {:.2f}, the ground under it at {:.2f}: a zone there misses the "
                    "player; put it on the ground (python3 tools/levels/make_levels.py does)",
                    place.Path(), p.y, ground));
  }

  // Prints the same sum of zone and ring that LivesNear measures with, so the two must change
  // together.
  std::string NotNear(const std::string& what, const Object& point, float radius) const {
    return fmt::format(
        "{} never appears near \"{}\": no spawn box within {} m (zone and spawn ring) places one", what,
        point.Path(), radius + spawnable_.Ring());
  }

  Spawnable spawnable_;
  const HeightField* ground_ = nullptr;  // the scene's terrain, when it has one
  std::vector<const Object*> registries_;
  SceneProblems& out_;
};

}  // namespace

// The spawn data is gathered once, before the three passes. A scene that lacks one of these lists
// gets no problem for its absence.
void CheckMissionsCanBeWon(const std::vector<const Object*>& roots, SceneProblems& out) {
  Rules rules(roots, out);
  for (const TaskController* mission : All<TaskController>(roots)) rules.CheckTasks(*mission);
  for (const TaskGiverController* givers : All<TaskGiverController>(roots)) rules.CheckQuests(*givers);
  for (const AchievementController* list : All<AchievementController>(roots)) rules.CheckAchievements(*list);
}

}  // namespace wh
