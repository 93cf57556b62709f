/*
 * Keeps one holder object per mission level and, on creation, leaves only the current level's
 * holder active. The other methods are designer commands that prepare those holders.
 * InstatuateSetActiveObj builds empty ones from the mission list, InitSetActiveObj sorts existing
 * children and reads them back, and SetReach fills the holders of Reach missions with still copies
 * of creatures. They all rely on entry N of setActiveObj belonging to mission N.
 */
#include "game/spawning/set_obj_active_on_level.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <regex>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/core/main_conroller.h"
#include "game/core/mono_pull.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/task_controller.h"

namespace wh {

void SetObjActiveOnLevel::Describe(TypeBuilder<SetObjActiveOnLevel>& t) {
  t.Field("setActiveObj", &SetObjActiveOnLevel::setActiveObj)
      .Help("entry N is the holder of level N's objects; an entry may be null")
      .Bind("DestroyOldMission", &SetObjActiveOnLevel::DestroyOldMission)
      .Bind("InstatuateSetActiveObj", &SetObjActiveOnLevel::InstatuateSetActiveObj)
      .Bind("Sort", &SetObjActiveOnLevel::Sort)
      .Bind("InitSetActiveObj", &SetObjActiveOnLevel::InitSetActiveObj)
      .Bind("SetReach", &SetObjActiveOnLevel::SetReach);
}

// Everything is switched off before one holder is switched on, so a level outside the list, or one
// with a null entry, leaves them all inactive.
void SetObjActiveOnLevel::OnCreate() {
  for (const Ref<Object>& holder : setActiveObj) {
    if (holder) holder->SetActive(false);
  }
  const int level = StaticData::MissionLevel;
  if (level >= 0 && static_cast<size_t>(level) < setActiveObj.size() && setActiveObj[level]) {
    setActiveObj[level]->SetActive(true);
  }
}

namespace {

// The level's mission list, or null when the scene has no mission controller.
const std::vector<Task>* LevelTasks() {
  MainConroller* main = MainConroller::Instance();
  TaskController* tasks = main ? main->task_controller.Get() : nullptr;
  return tasks ? &tasks->tasks : nullptr;
}

// The first run of decimal digits in `name` as a number.
std::optional<int> FirstNumber(const std::string& name) {
  static const std::regex digits("[0-9]+");
  std::smatch match;
  if (!std::regex_search(name, match, digits)) return std::nullopt;
  // A run of digits too large for an int counts as no number, so Sort refuses the name instead of
  // failing.
  try {
    return std::stoi(match.str());
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

// The children of a still copy that make a creature attackable, eatable or pickable.
constexpr const char* kLivingParts[] = {"InteractableTrigger", "Health", "SpawnLock"};

}  // namespace

// Takes the last child each time and relies on DestroyImmediate lowering the count at once;
// otherwise the loop would not end.
void SetObjActiveOnLevel::DestroyOldMission() {
  Object& self = GetObject();
  while (self.ChildCount() > 0) GetEngine().DestroyImmediate(self.Child(self.ChildCount() - 1));
}

// The old holders go even when there is no mission list, which leaves setActiveObj empty. The
// number in a new name such as " (3)" is what Sort reads later.
void SetObjActiveOnLevel::InstatuateSetActiveObj() {
  DestroyOldMission();
  const std::vector<Task>* tasks = LevelTasks();
  setActiveObj.clear();
  if (!tasks) return;
  for (size_t i = 0; i < tasks->size(); ++i) {
    setActiveObj.push_back(&GetEngine().CreateObject(fmt::format(" ({0})", i), &GetObject()));
  }
}

void SetObjActiveOnLevel::Sort() {
  Object& self = GetObject();
  const size_t n = self.ChildCount();
  // Check every name first: a half-done reorder would leave the holders in neither order.
  std::vector<Object*> by_number(n, nullptr);
  for (const auto& child : self.Children()) {
    const std::optional<int> number = FirstNumber(child->Name());
    // With n children, distinct numbers from 0 to n - 1 fill every slot, so by_number holds no
    // null once the loop is through.
    if (!number || *number < 0 || static_cast<size_t>(*number) >= n || by_number[*number]) {
      Log::Info("Sort: \"{}\" needs a number of its own from 0 to {}; the children keep their order",
                child->Name(), n == 0 ? 0 : n - 1);
      return;
    }
    by_number[*number] = child.get();
  }
  // Ascending order matters: placing child k leaves children 0 to k - 1 where they are.
  for (size_t k = 0; k < n; ++k) by_number[k]->SetSiblingIndex(static_cast<int>(k));
}

// When Sort refuses the names, the entries follow the children's present order.
void SetObjActiveOnLevel::InitSetActiveObj() {
  Sort();
  setActiveObj.clear();
  for (const auto& child : GetObject().Children()) setActiveObj.push_back(child.get());
}

void SetObjActiveOnLevel::SetReach() {
  const std::vector<Task>* tasks = LevelTasks();
  MainConroller* main = MainConroller::Instance();
  MonoPull* pull = main ? main->pull.Get() : nullptr;
  if (!tasks || !pull) {
    Log::Info("SetReach: the level has no mission list or no pool");
    return;
  }
  pull->InitForEditor();
  Engine& engine = GetEngine();
  Random& random = engine.GetRandom();
  for (size_t i = 0; i < tasks->size(); ++i) {
    const Task& task = (*tasks)[i];
    if (task.action_req != TaskAction::Reach) continue;
    Object* holder = i < setActiveObj.size() ? setActiveObj[i].Get() : nullptr;
    if (!holder) {
      Log::Info("SetReach: level {0} has no holder", i);
      continue;
    }
    holder->SetActive(true);
    // The number stays first in the name, so Sort still finds it: mission 4 gives " (4) Reach".
    holder->SetName(fmt::format(" ({0}) {1}", i, "Reach"));
    // Gathered before any copy joins the holder, so the cleanup at the end removes only the
    // earlier content. It runs even when no copy could be made.
    std::vector<Ref<Object>> old_content;
    for (const auto& child : holder->Children()) old_content.push_back(child.get());

    const std::string& key = task.task_key_value.task_key;
    Object* original = key.empty() ? nullptr : pull->Get(key);
    if (!key.empty() && !original) Log::Info("SetReach: the pool has no template for \"{0}\"", key);
    glm::vec3 previous =
        task.point ? task.point->GetTransform().Position() : holder->GetTransform().Position();
    // Each copy starts 3 units along x from where the last one ended up, then shifts by up to 3
    // units: from x = 10 the base is 13, an offset of -1 puts the copy at 12, and the next base is
    // 15.
    for (int b = 1; original && b <= task.task_key_value.value; ++b) {
      Object& copy = engine.Instantiate(*original);
      copy.SetActive(true);
      copy.SetName(fmt::format("{1} ({2}) M:({0})", i, key, b));
      const glm::vec3 base = previous + glm::vec3(3, 0, 0);
      Log::Info("[{0}] = ({1:.2f}, {2:.2f}, {3:.2f})", copy.Name(), base.x, base.y, base.z);
      copy.SetParent(holder);
      const glm::vec2 offset = random.InsideUnitCircle() * 3.0f;
      copy.GetTransform().SetPosition(base + glm::vec3(offset.x, 0, offset.y));
      // The number is not the turn in degrees: used as the quaternion's w in radians, 90 gives a
      // turn of about 65 degrees, 180 about 35 and 270 about 24. Odd and even copies thus face
      // different ways.
      const int angle = b % 2 == 1 ? random.Range(270, 359) : random.Range(90, 180);
      Log::Info("{0}", angle);
      // The quaternion (0, 1, 0, angle in radians) is not of unit length; normalised, it is a turn about
      // the vertical axis, which is what a still animal needs (an unnormalised one would also scale it).
      copy.GetTransform().SetRotation(
          glm::normalize(glm::quat(glm::radians(static_cast<float>(angle)), 0, 1, 0)));
      if (auto* npc = copy.GetComponent<NPCBehaviour>()) engine.DestroyImmediate(*npc);
      // The inner loop repeats because a copy may have several children of the same name.
      for (const char* part : kLivingParts) {
        while (Object* child = copy.Find(part)) engine.DestroyImmediate(*child);
      }
      previous = copy.GetTransform().Position();
    }
    for (const Ref<Object>& child : old_content) {
      if (child) engine.DestroyImmediate(*child);
    }
  }
}

}  // namespace wh
