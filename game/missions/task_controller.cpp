/*
 * Runs the level's single task from a copy of its list entry. Init hooks the spawner's and the
 * player's events, then SetTask chooses the entry, fills the display and places the zone. Deaths,
 * meals and minutes carried lower the count in current_task, and Progress shows it and raises
 * OnComplete at zero; zone entries and sleeping complete without counting. The handlers that count
 * or complete first test task_set_, so a level without an entry reacts to nothing. Two named
 * routines work over time: one keeps the zone on its target, the other counts minutes.
 */
#include "game/missions/task_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/mission_box.h"
#include "game/missions/mission_points.h"
#include "game/player/player_controller.h"
#include "game/spawning/bot_controller.h"
#include "game/ui/popup_info.h"

namespace wh {

namespace {

const char* ActionName(TaskAction action) {
  for (const auto& [value, name] : EnumNames<TaskAction>::values) {
    if (value == action) return name;
  }
  return "?";
}

bool Has(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The engine's tolerance for "the same float": relative to the larger magnitude.
bool Approximately(float a, float b) {
  // For 1000 and 1000.0005 the tolerance is 1000 * 1e-6 = 0.001, so they count as equal. The 1e-30
  // floor keeps the limit above zero when both values are zero.
  return std::fabs(a - b) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-30f);
}

}  // namespace

void TaskController::Describe(TypeBuilder<TaskController>& t) {
  t.Field("tasks", &TaskController::tasks)
      .Field("task_box", &TaskController::task_box)
      .Field("arrow", &TaskController::arrow)
      .Field("MP", &TaskController::MP)
      .Field("timerText", &TaskController::timerText)
      .Field("TaskText", &TaskController::TaskText)
      .Field("SOAOL", &TaskController::SOAOL)
      .Field("lvlFiled", &TaskController::lvlFiled)
      .Field("correct_zone", &TaskController::correct_zone)
      .Runtime("current_task", &TaskController::current_task)
      .Runtime("isTimer", &TaskController::isTimer)
      .Runtime("timer", &TaskController::timer)
      .Runtime("BC", &TaskController::BC)
      .Runtime("total_req", &TaskController::total_req)
      .Bind("CompleteMission", &TaskController::CompleteMission)
      .Bind("SetTask", &TaskController::SetTask)
      .Bind("Progress", &TaskController::Progress)
      .Bind("TelepotFromMissionTarget", &TaskController::TelepotFromMissionTarget);
}

void TaskController::Init() {
  MainConroller* level = MainConroller::Instance();
  // Without a level both references stay null, and the later code tests them before use.
  BC = level ? level->spawn_controller : nullptr;
  player_ = level ? level->player : nullptr;
  if (BC) {
    BC->OnDeath.Subscribe(this, &TaskController::NPCDeath);
    BC->OnEated.Subscribe(this, &TaskController::NPCEated);
  }
  if (player_) player_->OnTimeGrap.Subscribe(this, &TaskController::TimeGrap);
}

void TaskController::SetTask(int ID) {
  // Stopped before the new entry is examined, so a level with no task or no zone does not keep the
  // previous follower moving this object.
  StopRoutine("cr_FollowTarget");
  if (ID < 0 || ID >= static_cast<int>(tasks.size())) {
    // A level without an entry has no task: nothing counts and nothing is won.
    Log::Info("TaskController: no task for level {} ({} tasks)", ID, tasks.size());
    task_set_ = false;
    if (task_box) task_box->HideProgress();
    if (arrow) arrow->SetActive(false);
    return;
  }
  current_task = tasks[ID];
  task_set_ = true;
  // Fixed here while the count in current_task goes down: a task for 10 with 7 remaining shows 10
  // - 7 = 3, as 3/10.
  total_req = current_task.TotalReq();
  if (task_box) task_box->SetText(current_task.description);

  const TaskAction action = current_task.action_req;
  if (ID != 0 && action != TaskAction::Reach && action != TaskAction::Bring) {
    // A task that requires 0 units raises OnComplete right here, so subscribers must be in place
    // before SetTask. Entry 0 never takes this branch.
    Progress();
  } else if (task_box) {
    task_box->HideProgress();
  }

  // Without a place, the task brings its own creature, spawned by key. Its dontDestroy flag stays
  // set until NPCDeath counts its death and clears it.
  if (!current_task.point && BC) {
    if (NPCBehaviour* npc = BC->Spawn(current_task.task_key_value.task_key)) npc->dontDestroy = true;
  }

  if (current_task.ZoneReq()) {
    if (auto* zone = GetObject().GetComponent<SphereCollider>()) zone->radius = current_task.radius;
    GetTransform().SetPosition(current_task.point->GetTransform().Position());
    StartRoutine("cr_FollowTarget", cr_FollowTarget());
    if (arrow) arrow->SetActive(true);
  }

  MainConroller* level = MainConroller::Instance();
  if (level && level->popup) level->popup->Show(current_task.description);
}

void TaskController::CompleteMission() {
  OnComplete.Raise();
  // The experience belongs to this path alone; the other paths in this class raise OnComplete
  // directly.
  StaticData::AddExp(70);
}

void TaskController::Sleep() {
  if (task_set_ && current_task.action_req == TaskAction::Sleep) CompleteMission();
}

void TaskController::ItemEated(Food* /*obj*/) {
  if (task_set_ && current_task.action_req == TaskAction::Eat && ZoneCondition()) CountOne();
}

void TaskController::Progress() {
  const int remaining = current_task.TotalReq();
  if (task_box) task_box->SetProgress(total_req - remaining, total_req);
  if (remaining == 0) OnComplete.Raise();
}

void TaskController::CountOne() {
  int& value = current_task.task_key_value.value;
  // Stops at zero: 3 becomes 2, but 0 stays 0, so the display never passes total_req.
  if (value >= 1) value -= 1;
  Progress();
}

void TaskController::NPCEated(NPCBehaviour* npc) {
  if (!task_set_ || !npc || current_task.action_req != TaskAction::Eat) return;
  const std::string& key = current_task.task_key_value.task_key;
  // A meal is passed over only when both tests fail. Inside the zone, or with no zone, the key is
  // not looked at; outside it, the creature must carry the task's key.
  if (!ZoneCondition() && !Has(npc->task_key, key)) return;
  int& value = current_task.task_key_value.value;
  if (value >= 1) value -= 1;
  // Looks for another creature only while units remain. If none is found, the old point stays;
  // otherwise cr_FollowTarget, when running, moves the zone there on its next pass.
  if (value >= 1 && BC) {
    // The zone and the arrow move on to the next prey.
    if (NPCBehaviour* next = BC->FindWithKey(key)) current_task.point = &next->GetObject();
  }
  Progress();
}

void TaskController::NPCDeath(NPCBehaviour* npc) {
  if (!task_set_ || !npc) return;
  switch (current_task.action_req) {
    case TaskAction::Kill:
    case TaskAction::Save: {
      const std::string& key = current_task.task_key_value.task_key;
      // Each matching entry of the key list counts ("all" matches every entry).
      for (const std::string& entry : npc->task_key) {
        if (entry != key && key != "all") continue;
        // Tested again for each entry, because one death can take several units. Under "all", a
        // creature with two keys lowers 5 to 3, but lowers 1 only to 0, and Progress reports zero
        // once.
        if (current_task.task_key_value.value >= 1 && ZoneCondition()) {
          current_task.task_key_value.value -= 1;
          npc->dontDestroy = false;
          Progress();
        }
      }
      break;
    }
    case TaskAction::KillThemAll:
      // Neither the key nor the zone matters here: each death takes one unit.
      CountOne();
      break;
    default:
      break;
  }
}

void TaskController::TimeGrap(NPCBehaviour* /*npc*/) {
  if (!task_set_ || current_task.action_req != TaskAction::TimeGrap) return;
  Log::Info("Зашеллллл");
  isTimer = true;
  if (timerText) timerText->GetObject().SetActive(true);
  const int n = current_task.task_key_value.value;
  // The count is in minutes and the display in seconds: 2 gives 120, shown as 02:00.
  timer = static_cast<float>(n) * 60.0f;
  // No running time truncates to -1, so the first frame after a grab writes the text.
  shown_second_ = -1;
  // A new grab restarts the current minute but keeps the full ones already served. For a task of 2
  // minutes, putting the creature down after 90 seconds leaves 1, and the next grab starts at 60
  // seconds.
  StopRoutine("cr_TimeGrap");
  StartRoutine("cr_TimeGrap", cr_TimeGrap(n));
}

Routine TaskController::cr_TimeGrap(int n) {
  while (n > 0) {
    co_await WaitSeconds{60.0f};
    current_task.task_key_value.value -= 1;  // no lower bound: the minutes held are what counts
    Progress();
    n -= 1;
  }
}

void TaskController::StopCr() {
  isTimer = false;
  if (timerText) timerText->GetObject().SetActive(false);
  StopRoutine("cr_TimeGrap");
  Log::Info("Stooop");
}

std::string TaskController::FormatTime(double seconds) {
  const long long whole = static_cast<long long>(seconds);  // toward zero, as a time span's parts are
  // 3725 seconds is 62 whole minutes and 5 seconds; 62 % 60 leaves 2, so the text is 02:05.
  return fmt::format("{:02}:{:02}", (whole / 60) % 60, whole % 60);
}

bool TaskController::TaskPointMathes() const {
  if (!current_task.takePoint) return false;
  // This object is the zone, so its own position is compared, as SetTask or cr_FollowTarget last
  // set it.
  const glm::vec3 zone = GetTransform().Position();
  const glm::vec3 take = current_task.takePoint->GetTransform().Position();
  return Approximately(zone.x, take.x) && Approximately(zone.y, take.y) && Approximately(zone.z, take.z);
}

void TaskController::TelepotFromMissionTarget() {
  if (!current_task.point || !player_) return;
  const glm::vec3 target = current_task.point->GetTransform().Position();
  float height = 0;
  if (auto* capsule = player_->GetObject().GetComponent<CapsuleCollider>()) height = capsule->height;
  Transform& body = player_->trans();
  // Stands off along world z by twice the radius plus the body height, which lands outside the
  // zone: radius 5 and height 2 give 12 units.
  body.SetPosition(target + glm::vec3(0, 0, 2 * current_task.radius + height));
  body.LookAt(target);
}

void TaskController::OnFrame() {
  // The last step may take the timer just below zero, such as -0.01. That still truncates to 0 and
  // shows 00:00, and the next frame no longer counts.
  if (isTimer && timer >= 0) {
    timer -= GetEngine().GetTime().delta_time;
    // The text changes once a second: rewrite it only then.
    const int second = static_cast<int>(timer);
    if (second != shown_second_ && timerText) {
      shown_second_ = second;
      timerText->text = FormatTime(timer);
    }
  }
  PointArrow();
}

void TaskController::PointArrow() {
  if (!arrow) return;
  if (!task_set_ || !current_task.ZoneReq()) {
    arrow->SetActive(false);
    return;
  }
  Transform& t = arrow->GetTransform();
  t.LookAt(GetTransform().Position());
  // Must follow LookAt, which sets the whole rotation; the quarter turn about the arrow's own x
  // axis is added to that aim.
  t.Rotate(glm::vec3(90, 0, 0), Space::Self);
  arrow->SetActive(!correct_zone);
}

Routine TaskController::cr_FollowTarget() {
  co_await NextFrame{};
  while (true) {
    // Once no units remain the zone stops following its target. A task written with a count of 0
    // keeps the place SetTask gave it.
    if (task_set_ && current_task.TotalReq() != 0 && current_task.point) {
      GetTransform().SetPosition(current_task.point->GetTransform().Position());
    }
    if (arrow) arrow->SetActive(current_task.ZoneReq() && !correct_zone);
    co_await WaitSeconds{1.0f};
  }
}

void TaskController::OnTriggerEnter(Collider& other) {
  if (!other.GetObject().CompareTag("Player")) return;
  Log::Info("ENTER PLAYER");
  // Recorded even without a task, so ZoneCondition is right if one is set while the player stands
  // inside.
  correct_zone = true;
  if (!task_set_) return;
  const TaskAction action = current_task.action_req;
  if (action == TaskAction::Reach || action == TaskAction::Bring) {
    OnComplete.Raise();
  } else if (action == TaskAction::Take && TaskPointMathes()) {
    OnComplete.Raise();
  }
  // Grab tasks also need a creature in hand on entry. The grabbing flag, the reference and the
  // creature's own isGrap must agree before it counts.
  NPCBehaviour* carried = player_ && player_->grabing ? player_->Grab.Get() : nullptr;
  if (!carried || !carried->isGrap) return;
  Log::Info("Ваууууу");
  correct_zone = true;
  // The same entry serves two actions, and isEat separates them: Grap needs it clear, GrapEat
  // needs it set.
  if ((action == TaskAction::Grap && !carried->isEat) || (action == TaskAction::GrapEat && carried->isEat)) {
    OnComplete.Raise();
  }
}

void TaskController::OnTriggerExit(Collider& other) {
  if (!other.GetObject().CompareTag("Player")) return;
  correct_zone = false;
  Log::Info("{}", ActionName(current_task.action_req));
}

}  // namespace wh
