// The autopilot: a player for the level that plays only through the player's inputs (the stick and the
// buttons' keys, fed in as a person's are) and reads only what a player sees: the task and its arrow, the
// creatures around (as the radar shows them), what is in reach (the HUD's buttons), its own bars. It keeps
// its animal alive (eats, drinks, sleeps, flees what it cannot beat) and works at the level's task.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/recording.h"
#include "engine/core/scene_instance.h"
#include "game/autopilot/obstacle_map.h"
#include "game/core/types.h"

namespace wh {

class Ally;
class ConfineBot;
class Food;
class MainConroller;
class NPCBehaviour;
class PlayerController;

class Autopilot : public Component {
 public:
  // How a run under the autopilot ended, for the app's exit status.
  enum class Outcome { Playing, Won, Died };

  // Set by `--autoplay` before the scene loads: the autopilot plays from the start and, when `QuitAtEnd`,
  // ends the run at the win or at a death without revival.
  static bool Requested;
  static bool QuitAtEnd;
  static Outcome Result;

  std::string toggle_key = "F2";  // switches it on and off in a window
  float radar_range = 70;         // units: how far it sees creatures
  float hunger_low = 0.35f;       // share of the bar: below it the animal goes to eat
  float energy_low = 0.3f;        // share of the bar: below it the animal goes to drink or sleep
  float flee_health = 0.55f;      // share of the bar: below it a creature that attacks is fled from
  int scan_per_frame = 48;        // creatures looked at per frame; a full look round takes several frames

  static void Describe(TypeBuilder<Autopilot>& t);

  // The level's autopilot (Autopilot::Instance()).
  static constexpr SceneInstance<Autopilot> Instance{};

  // Feeds what it pressed and pushed during the last frame into the game, through the input feed. The frame
  // loops call it between frames, where a person's device input is read, so that a recording of the run
  // holds the input exactly where the run took it.
  void DeliverInput();

  bool Active() const { return active_; }
  // Switches it on or off; off lets go of the stick and every key it holds.
  void SetActive(bool on);

  void OnStart() override;
  void OnFrame() override;

 private:
  // What a creature seen on the radar is to the autopilot this look round.
  struct Sighting {
    Ref<NPCBehaviour> npc;
    float distance = 0;
  };
  // What the level or the running quest asks for now, as the mission box and the arrow show it.
  struct Job {
    std::optional<TaskAction> action;  // none: no task (free play before a quest is taken)
    const std::string* key = nullptr;  // the creature key it counts ("all" or empty: any)
    bool zone = false;                 // it has a place (the arrow leads there)
    glm::vec3 place{0};
    float radius = 0;
    bool inside = false;  // the animal stands in that place
  };
  // What it is doing now; each frame picks one.
  enum class Aim { None, Flee, Drink, Eat, Sleep, Hunt, Grab, Walk, Hold, Wander, Rest, Tame };

  void Remember();   // the places a player learns once: water, food, sleeping places, items to carry
  void Look();       // one slice of the radar's creatures; publishes a whole look round when it wraps
  bool Concluded();  // the win or the death panel: the run's end
  bool Panels();     // the quest offer and the quest's win panel: answered as a player would
  void ReadJob();
  void Decide();   // survival first, then the task
  void Choose();   // Decide's pick, before the fight it starts is remembered
  bool Survive();  // true when eating, drinking or fleeing comes first
  void Rest();     // to a plant, or else the nest, to heal
  void WorkAt(const Job& job);
  bool Tame();                             // a fighter for the herd before a fight the task asks for
  void GetCarrying(bool eaten);            // kill something to carry, or fetch the item, then grab it
  void HuntFor(bool eat, const Job& job);  // the task's creatures; a meal after each kill when `eat`
  void Act();                              // turns the aim into the stick and the buttons' keys
  // `pace`: the most of the stick forward.
  void Steer(const glm::vec3& target, float arrive, bool away, float pace = 1);
  glm::vec3 AroundObstacles(const glm::vec3& position, const glm::vec3& heading);
  void Queue(InputEvent event);
  void Press(const char* key);
  void Click(Object* control);  // pressed as a pointer would, through the input feed (and so recorded)
  void ReleaseKeys();
  void FeedStick(glm::vec2 axes);

  // Whether it would win a fight with `npc` now, with its health, energy and what else bites it.
  bool Beatable(const NPCBehaviour& npc) const;
  // Whether it can walk away from `npc` when a fight goes badly: then a strong one is fought in rounds,
  // with a rest to heal between them.
  bool Outruns(const NPCBehaviour& npc) const;
  // Worth taking on now: beatable at once, or outrun and fought in rounds from a healthy start.
  bool Takeable(const NPCBehaviour& npc) const;
  // Held to the creature it fights until that one is dead, gone or got away from to heal.
  bool Fighting() const;
  static float Bite(const NPCBehaviour& npc);  // health per second it takes from the player in a fight
  float Share(int stat) const;                 // a bar's fill, 0..1
  // Health per second the herd close by would take from `npc` in a fight: those free to join it, and
  // those that joined it when it began.
  float HerdBite(const NPCBehaviour& npc) const;
  void TakeOn(NPCBehaviour* npc);  // the creature it fights from now on
  Ally* Straggler() const;         // one of the herd left well behind, but still following
  bool Carrying(bool* eaten = nullptr) const;
  bool GivenUp(const NPCBehaviour* corpse) const;  // one of the corpses out of reach
  bool ButtonShown(const Object* button) const;
  bool AttackReady() const;                // the attack button is out of its cool-down
  bool EatButtonOffers(bool water) const;  // the eat button is shown, for food or for water
  Food* NearestFood(bool water) const;
  Object* NearestNest() const;

  bool active_ = false;
  bool won_ = false;  // this level's win panel has shown
  bool started_ = false;
  Ref<PlayerController> player_;
  Ref<MainConroller> level_;

  std::vector<Ref<Food>> water_, plants_;
  std::vector<Ref<Object>> nests_;
  std::vector<Ref<Ally>> herd_;       // the level's animals that can be tamed (babies aside)
  std::vector<uint8_t> herd_joined_;  // per animal of the herd: free when the fight under way began
  ObstacleMap obstacles_;
  std::vector<Ref<NPCBehaviour>> items_;  // food a task wants carried (not a creature of the spawners)
  // The level's creatures placed by hand (not from the spawners): seen like the others once awake.
  struct Placed {
    Ref<ConfineBot> sleeper;
    Ref<NPCBehaviour> npc;
  };
  std::vector<Placed> placed_;

  // The radar's look round: the slice under way and the last whole one.
  size_t scan_next_ = 0;
  // prey: the nearest it can beat; threat: the nearest it cannot that attacks or would; attacker: one it
  // can beat that attacks; task: the nearest the task counts; corpse: the nearest to eat or carry.
  Sighting scan_prey_, scan_threat_, scan_attacker_, scan_task_, scan_corpse_;
  Sighting prey_, threat_, attacker_, task_target_, corpse_;
  Sighting scan_lure_, lure_;  // the nearest the task counts that is outside the task's place
  // The nearest creature to the reach that is not the one fought: a bite may land on it instead.
  Sighting scan_bystander_, bystander_;
  // The nearest that attacks on sight and is not at it yet; its distance is to the edge of its sight.
  Sighting scan_wary_, wary_;
  // The nearest biting the animal that it cannot outrun.
  Sighting scan_biter_, biter_;
  float scan_danger_ = 0, danger_ = 0;  // health per second the attackers close by take
  glm::vec4 scan_danger_centre_{0};     // sum of weighted positions (xyz) and of the weights (w)
  glm::vec3 danger_centre_{0};

  Job job_;
  Aim aim_ = Aim::None;
  Aim last_logged_ = Aim::None;  // what the log last said it does, to say it again only on a change
  Ref<NPCBehaviour> logged_npc_;
  Ref<NPCBehaviour> aim_npc_;
  glm::vec3 aim_point_{0};
  float aim_arrive_ = 1;
  // What a hunt ends in once its creature is dead.
  enum class AfterKill { Leave, Eat, Carry };
  AfterKill then_ = AfterKill::Leave;

  Ref<NPCBehaviour> fight_;  // the creature it has taken on
  // The corpse it walks to eat, since when and the hunger then.
  Ref<NPCBehaviour> eating_;
  // The last corpses given up on, oldest overwritten first: with one only, two that cannot be reached
  // take turns for good.
  std::array<Ref<NPCBehaviour>, 4> unreachable_;
  size_t unreachable_next_ = 0;
  float eating_since_ = 0;
  int eating_hunger_ = 0;
  bool healing_ = false;  // broke off a fight to heal before the next round
  float flee_until_ = 0;
  glm::vec3 wander_point_{0};
  float wander_until_ = 0;
  glm::vec3 detour_{0};  // the heading round an obstacle, held for a moment
  float detour_until_ = 0;
  float next_probe_ = 0;
  glm::vec3 stuck_from_{0};
  float stuck_check_ = 0;
  float unstick_until_ = 0;
  float unstick_turn_ = 1;
  float back_off_until_ = 0;  // stepping back from food, to walk up to it again
  float next_press_ = 0;
  float dead_since_ = -1;
  bool revive_asked_ = false;
  std::array<InputEvent, 8> pending_;  // for the next DeliverInput
  size_t pending_count_ = 0;
  glm::vec2 stick_{0};
  const char* held_key_ = nullptr;  // a key pressed last frame, let go this one
  Random random_{7};  // its own: the game's generator runs the same with or without the autopilot
};

}  // namespace wh
