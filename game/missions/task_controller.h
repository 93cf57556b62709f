// The level's mission: picks the current level's task from the designer's list, shows it in the mission
// box, moves its trigger zone (the object's sphere collider) to the task's place and turns an arrow there,
// counts the kills, meals, grabs and zone entries that advance it, and raises OnComplete when it is done.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text_widget.h"
#include "game/missions/task.h"

namespace wh {

class BotController;
class Food;
class MissionBox;
class MissionPoints;
class NPCBehaviour;
class PlayerController;

class TaskController : public Component {
 public:
  // Subscribers, in order: the achievements, the level's win, the level countdown.
  Event<> OnComplete;
  Task current_task;          // the running copy of the level's task
  std::vector<Task> tasks;    // one per level number: 0 free play, then the mission levels
  Ref<MissionBox> task_box;   // description and progress display
  Ref<Object> arrow;          // points at the task zone while the player is outside it
  Ref<MissionPoints> MP;      // the level's named mission points
  Ref<TextWidget> timerText;  // the remaining time of a carrying-time task
  bool isTimer = false;       // the carrying-time display counts down
  float timer = 0;            // seconds shown by it
  Ref<BotController> BC;      // the level's creature spawner, taken in Init
  int total_req = 0;          // units the task required when it was set
  bool correct_zone = false;  // the player is inside the task zone
  std::string TaskText;       // a text asset kept with the level; nothing here reads it
  Ref<Object> SOAOL;          // the level-dependent object set; nothing here reads it
  Ref<InputField> lvlFiled;   // a level number field of the debug controls; nothing here reads it

  static void Describe(TypeBuilder<TaskController>& t);

  // Listens to the spawner's deaths and meals and to the player's grabs. The level controller calls it
  // once, before SetTask.
  void Init();
  // Makes tasks[ID] the running task: description, progress (hidden in free play and for Reach and Bring),
  // a creature of the task's key when the task has no place, the zone and arrow, and a popup.
  void SetTask(int ID);
  // Raises OnComplete, then adds the mission's 70 experience.
  void CompleteMission();
  // The player woke up: completes a sleeping task.
  void Sleep();
  // A quest item or a confined food source was eaten: counts for an eating task inside its zone.
  void ItemEated(Food* obj);
  // Refreshes the progress display and raises OnComplete when nothing more is required.
  void Progress();
  // The player put a carried creature down: ends the carrying-time count.
  void StopCr();
  // Puts the player next to the task's place, facing it.
  void TelepotFromMissionTarget();

  // "mm:ss" of a time span; hours are dropped.
  static std::string FormatTime(double seconds);

  const Task& Current_task() const { return current_task; }
  bool HasTask() const { return task_set_; }  // SetTask found an entry for the level
  // The zone stands at the task's take point (each coordinate approximately equal).
  bool TaskPointMathes() const;

  void OnFrame() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void NPCDeath(NPCBehaviour* npc);
  void NPCEated(NPCBehaviour* npc);
  void TimeGrap(NPCBehaviour* npc);
  // No zone, or the player inside it.
  bool ZoneCondition() const { return !current_task.ZoneReq() || correct_zone; }
  // Takes one unit while at least one remains, then runs the progress step.
  void CountOne();
  void PointArrow();
  Routine cr_FollowTarget();
  Routine cr_TimeGrap(int n);

  bool task_set_ = false;  // SetTask found an entry for its level
  int shown_second_ = -1;  // the whole second the carrying-time text shows, to rewrite it only on change
  Ref<PlayerController> player_;
};

}  // namespace wh
