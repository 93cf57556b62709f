// A creature of the level (wild animal or human): a four-state machine (idle, walk, aggressive, panic) on
// timed routines and on every physics step, the attack cycle through the animation-event relay, taking
// damage, dying, and the events the spawner, the missions and the player listen to. Every creature is also
// food (its corpse).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/physics/aabb.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/creatures/animation_event_ref.h"
#include "game/player/food.h"
#include "game/ui/health_indicator.h"

namespace wh {

class DataProblems;
class PlayerController;

class NPCBehaviour : public Food {
 public:
  enum class States { Idle = 0, Walk = 1, Agressive = 2, Panic = 3 };

  Event<NPCBehaviour*> OnDeath;    // hit points reached 0
  Event<NPCBehaviour*> OnGrap;     // picked up by the player
  Event<NPCBehaviour*> OnAbsolve;  // put down by the player

  bool coward = false;           // flees instead of fighting when provoked
  bool agressive = false;        // provokes itself when the player comes close
  bool eatable_corpse = true;    // the dead creature becomes food
  int reward = 0;                // experience and gold paid for it
  bool dontDestroy = false;      // the spawner never removes it for distance
  bool isGrap = false;           // the player is holding it
  bool isDead = false;           // cleared by every hit, set at death
  bool isMaterial = false;       // can be carried although it counts as an enemy
  bool isWearable = false;       // can be grabbed at all
  bool isBringToBase = false;    // its delivery has been paid
  bool isEat = false;            // configured as food rather than as a living creature
  float mobility = 0;            // 0..1: chance of walking when the state timer runs out
  float rotation_speed = 1;      // share of the remaining turn taken per second of physics time
  float walk_speed = 0;          // units per second
  float min_state_time = 0;      // seconds
  float max_state_time = 0;      // seconds
  float dash_speed = 0;          // units per second, aggressive and panicking
  float attack_cd = 0;           // seconds after an attack before the next is armed
  float attack_range = 0;        // head to head, plain distance
  float calm_down_distance = 0;  // head to head, plain distance
  int damage = 0;                // taken from the player per attack
  int max_hp = 0;
  float distanceAgressive = 0;  // squared distance from the creature to the player's head
  Ref<Animator> anim;
  Ref<AnimationEventRef> anim_ref;
  Ref<HealthIndicator> indicator;
  Ref<Object> head;
  std::string attack_snd, hit_snd, die_snd;  // sound names; empty plays nothing
  Ref<Rigidbody> _rb;                        // looked up on the object at first use when not set

  static void Describe(TypeBuilder<NPCBehaviour>& t);
  // The rules of its data that the field flags cannot say (run by the scene validator).
  static void CheckData(const NPCBehaviour& c, DataProblems& problems);

  // (Re)starts the creature: full hit points, the attack relay, the health bar, the state timers and the
  // range check, Idle. An object configured as food only gets its hit points and isEat.
  void Init();
  // Gives a pooled creature, before its first placing, the storage Init would otherwise take inside a
  // frame: the attack relay's slot, and frames for its routines, made unstarted into `frames` (the caller
  // drops them, which leaves the frames in the routine frame pool for Init). Runs none of the creature.
  void PrepareFirstPlacing(std::vector<Routine>& frames);
  void SetState(States val);
  // Idle or Walk -> Panic for a coward, else Agressive; other states stay.
  void ToBattleState();
  // Agressive or Panic -> Idle; other states stay.
  void ToSimpleState();
  // Takes `damage` hit points (a negative amount heals nothing) and shows it; at 0 the creature dies, its
  // corpse becomes food when eatable_corpse is set, and OnDeath is raised. A dead creature ignores hits.
  void TakeDamage(int damage);
  void TakeGrap() { OnGrap.Raise(this); }
  void TakeAbsolve() { OnAbsolve.Raise(this); }
  // Deals `damage` to the player; the attack state's relay calls it.
  void Attack();
  void ActivateAttackTrigger();
  // Designer command: fills anim, anim_ref, head and indicator from the creature's own subtree.
  void SetAnim();

  void OnPhysicsStep() override;

  bool Dead() const { return hp <= 0; }
  int HP() const { return hp; }
  void SetHP(int value) { hp = value; }
  States State() const { return state; }
  // Plain distance from this creature's head to the player's head; 0 without a player.
  float DistanceToPlayer();
  // The world box of the creature's capsule; empty at its position without one.
  Aabb bounds();
  Transform& trans() { return GetTransform(); }
  glm::vec3 position() { return trans().Position(); }
  void SetPosition(const glm::vec3& p) { trans().SetPosition(p); }
  // One coordinate of the position; writing one keeps the other two.
  float x() { return position().x; }
  float y() { return position().y; }
  float z() { return position().z; }
  void SetX(float v) { SetPosition({v, y(), z()}); }
  void SetY(float v) { SetPosition({x(), v, z()}); }
  void SetZ(float v) { SetPosition({x(), y(), v}); }
  // Writable animator values ("Walk" writes "Idle" negated).
  void SetIdle(bool v);
  void SetWalk(bool v) { SetIdle(!v); }
  bool Agrro();
  void SetAgrro(bool v);
  bool AttackRange();
  void SetAttackRange(bool v);
  Rigidbody* rb();
  // Food while its corpse may be eaten, an enemy otherwise.
  InterractableType interractale_type() const override {
    return enable_to_eat ? InterractableType::Food : InterractableType::Enemy;
  }

 private:
  void PlaySound(const std::string& name) const;
  void ShowDamage(int damage);
  void Die();
  Routine cr_StateTimer();
  Routine cr_CheckRange();
  Routine cr_AttackCD();
  void NewRandomHeading();
  // Looks up the animator parameter slots once per animator.
  void CacheParameters();
  glm::vec3 HeadPosition();
  void Turn(float dt);
  // Walks `distance` along the heading. A still obstacle (a trunk, a rock, the map's wall) stops the capsule
  // at its surface and the rest of the step runs along it, rather than the physics pushing it back out.
  void WalkForward(float distance);

  Ref<CapsuleCollider> collider;
  Ref<PlayerController> player;
  Ref<Object> target;
  States state = States::Idle;
  float speed = 0;
  glm::quat target_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float sqrMagnitudeToPlayer = 0;
  int hp = 0;
  struct ParameterIds {
    const Animator* of = nullptr;  // the animator the slots belong to
    int idle = -1, agrro = -1, attack_range = -1, attack_enable = -1, rnd = -1;
  } ids;
};

template <>
struct EnumNames<NPCBehaviour::States> {
  static constexpr std::pair<NPCBehaviour::States, const char*> values[] = {
      {NPCBehaviour::States::Idle, "Idle"},
      {NPCBehaviour::States::Walk, "Walk"},
      {NPCBehaviour::States::Agressive, "Agressive"},
      {NPCBehaviour::States::Panic, "Panic"},
  };
};

}  // namespace wh
