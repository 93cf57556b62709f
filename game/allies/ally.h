// A tameable animal of the level, or a baby: wild until it joins the player's herd; then it follows the
// player, turns on the creature the player attacks, chases it and strikes it on its attack animation, and
// comes back when its aggression time runs out.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/creatures/animation_event_ref.h"
#include "game/creatures/npc_behaviour.h"
#include "game/player/interractable.h"

namespace wh {

class PlayerController;

class Ally : public Component, public IInterractable {
 public:
  Event<Ally*> OnTame;         // joined the herd
  bool ally = false;           // in the herd
  bool child_flag = false;     // has a baby, or is one
  float move_speed = 0;        // units per second
  float rotation_speed = 1;    // turning factor
  int damage = 0;              // per strike
  float attack_range_sqr = 0;  // squared units: strikes its enemy within it
  float follow_range_sqr = 0;  // squared units: stops following the player within it
  float agrro_time = 0;        // seconds of aggression after the player's attack
  float attack_cd = 0;         // seconds between strikes
  Ref<Animator> anim;          // "Agrro", "AttackRange", "AttackEnable"
  Ref<AnimationEventRef> anim_event;
  Ref<Object> babyTemplate;  // what this animal's baby is copied from

  static void Describe(TypeBuilder<Ally>& t);

  // Joins the player's herd: follows it and fights beside it from now on, and raises OnTame.
  void AddToHerd();
  void MakeBaby() { child_flag = true; }
  // The strike, called through the animation-event relay.
  void AE_Attack();
  bool AttackingEnemy() const { return enemy.Get() != nullptr; }

  InterractableType interractale_type() const override { return InterractableType::Ally; }
  Component* GetMB() override { return this; }

  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnDestroy() override;

 private:
  // The player attacked `c` (or was attacked by it).
  void OnPlayerAttack(NPCBehaviour* c);
  Routine cr_CheckRange();
  void CacheParameters();

  float current_attack_cd = 0;
  float current_agrro_time = 0;
  Ref<NPCBehaviour> enemy;
  Ref<PlayerController> player;
  Ref<Object> target;
  bool out_of_range = false;
  glm::quat target_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  struct ParameterIds {
    const Animator* of = nullptr;
    int agrro = -1, attack_range = -1, attack_enable = -1;
  } ids;
};

}  // namespace wh
