/*
 * Keeps one extra mission zone, chosen by number from three parallel lists. SetMission either
 * switches the zone off or has Arm place it; the trigger callbacks then keep correct_zone up to
 * date, and OnFrame turns the arrow toward this object, which stands at the zone's centre.
 */
#include "game/missions/task_aux_script.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"

namespace wh {

void TaskAuxScript::Describe(TypeBuilder<TaskAuxScript>& t) {
  t.Field("arrow", &TaskAuxScript::arrow)
      .Field("positions", &TaskAuxScript::positions)
      .Field("radiuses", &TaskAuxScript::radiuses)
      .Field("special_names", &TaskAuxScript::special_names)
      .Field("ID", &TaskAuxScript::ID)
      .Runtime("correct_zone", &TaskAuxScript::correct_zone)
      .Bind("SetMission", &TaskAuxScript::SetMission)
      .Bind("DebugActivateTask", &TaskAuxScript::DebugActivateTask);
}

bool TaskAuxScript::InRange(int id) const {
  const auto n = static_cast<size_t>(id);
  // A number must exist in all three lists: with 5 positions, 4 radii and 5 names, 4 is refused.
  // Testing id >= 0 rejects negatives, which the cast turns into huge values.
  return id >= 0 && n < radiuses.size() && n < positions.size() && n < special_names.size();
}

void TaskAuxScript::SetMission(int id) {
  if (!InRange(id)) {
    Log::Info("TaskAuxScript: no mission {}", id);
    return;
  }
  // Reached only by a valid number, so a refused one leaves the previous mission armed.
  ID = id;
  if (radiuses[id] == 0) {
    if (auto* zone = GetObject().GetComponent<SphereCollider>()) zone->SetEnabled(false);
    // With no zone to enter, the condition counts as met from the start.
    correct_zone = true;
    if (arrow) arrow->SetActive(false);
    return;
  }
  Arm(id);
}

void TaskAuxScript::Arm(int id) {
  auto* zone = GetObject().GetComponent<SphereCollider>();
  if (zone) zone->SetEnabled(true);
  if (positions[id]) GetTransform().SetPosition(positions[id]->GetTransform().Position());
  if (zone) zone->radius = radiuses[id];
  // Starts as outside; OnTriggerEnter sets it when the player comes in.
  correct_zone = false;
}

void TaskAuxScript::DebugActivateTask(int id) {
  if (!InRange(id)) {
    Log::Info("TaskAuxScript: no mission {}", id);
    return;
  }
  const float radius = radiuses[id];
  std::string position = "-";
  if (radius != 0 && positions[id]) {
    const glm::vec3 p = positions[id]->GetTransform().Position();
    position = fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
  }
  const std::string radius_text = radius != 0 ? fmt::format("{}", radius) : "-";
  Log::Info("ID: {0}, Position: {1}, Radius: {2}, Special: {3}", id, position, radius_text,
            special_names[id]);
  ID = id;
  Arm(id);
}

void TaskAuxScript::OnFrame() {
  if (!InRange(ID) || radiuses[ID] == 0 || !arrow) return;
  Transform& t = arrow->GetTransform();
  t.LookAt(GetTransform().Position());
  glm::vec3 euler = t.EulerAngles();
  // Overwrites the pitch LookAt produced, so the arrow keeps a fixed 60 degree tilt and only its
  // heading follows the zone.
  euler.x = 60;
  t.SetEulerAngles(euler);
}

void TaskAuxScript::OnTriggerEnter(Collider& other) {
  if (!other.GetObject().CompareTag("Player")) return;
  correct_zone = true;
  OnZoneReached.Raise();
}

void TaskAuxScript::OnTriggerExit(Collider& other) {
  if (other.GetObject().CompareTag("Player")) correct_zone = false;
}

}  // namespace wh
