// The level's achievements: counts the kills, meals, grabs, wins, level-ups and finds behind each one,
// keeps every counter in the preference store under keys made from the achievement's name, announces a
// newly reached one, and lets the player claim its gold once through its row.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "game/core/types.h"
#include "game/missions/achievement_attribute.h"
#include "game/missions/task.h"

namespace wh {

class NPCBehaviour;
class PopupInfo;

class AchievementController : public Component {
 public:
  using TaskKeyValuePair = wh::TaskKeyValuePair;

  struct AchievementTask {
    std::string name;             // the row's title, and the prefix of its preference keys (unique)
    std::string AchievementText;  // the row's description
    AchievementType achievementType = AchievementType::Kill;
    // The key ("all" or a creature key) and what is still required: a count, the level to pass for
    // PassQuest, the player levels missing for UpLevel.
    TaskKeyValuePair task_keys_values;
    Ref<AchievementAttribute> achievementAttribute;
    Ref<Object> point;  // for Find: the object to reach
    int reward = 0;
    bool isActive = false;     // reached: the reward can be claimed
    bool isGetReward = false;  // claimed

    static void Describe(StructFields<AchievementTask>& f);
  };

  std::vector<AchievementTask> achievement;
  Ref<Object> achievementsPanel;        // kept for the panel's controls; nothing here reads it
  Ref<PopupInfo> newAchievementsPanel;  // announces a reached achievement

  static void Describe(TypeBuilder<AchievementController>& t);

  // Loads (or, the first time, writes) the stored counters, sets up the rows and subscribes the checks.
  // The level controller calls it after the mission's Init and before its SetTask.
  void Init();

  void CheckKill(NPCBehaviour* npc);
  void CheckEat(NPCBehaviour* npc);
  // The player picked a creature up (its OnGrap): counts the grab achievements of its kind.
  void CheckGrap(NPCBehaviour* npc);
  void CheckTimeGrap(NPCBehaviour* npc);
  void CheckCountQuest();
  // The player died (its OnDead): counts every death achievement.
  void CheckCountDead();
  // The player's experience level went up.
  void CheckUpLevel();
  // The player entered the find trigger on `object`.
  void CheckFindObject(Object* object);
  void ViewAchievement(const std::string& name);
  // Forgets that the keys were written: the next Init writes every achievement anew from the scene.
  void Clear();

 private:
  // Counts one for every pending achievement of `type` whose key is "all" or the creature's first key.
  void CountKeyed(AchievementType type, const NPCBehaviour* npc);
  void CountDown(AchievementTask& a);
  void Reach(AchievementTask& a);
  int Target(const AchievementTask& a) const;
  void ShowProgress(AchievementTask& a, int done, int target);
  Routine cr_TimeGrap(int minutes);
};

}  // namespace wh
