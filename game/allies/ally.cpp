/*
 * Drives a herd animal through three cooperating loops. OnFrame runs the timers, chooses between
 * enemy and player as target and turns towards it; cr_CheckRange measures the distance ten times a
 * second and sets `out_of_range`; OnPhysicsStep walks forward while that flag is set. Nothing
 * moves until AddToHerd sets `ally` and starts the routine, and the player's attack event supplies
 * the enemy.
 */
#include "game/allies/ally.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/norm.hpp>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "game/creatures/heading.h"
#include "game/creatures/npc_behaviour.h"
#include "game/player/player_controller.h"

namespace wh {

void Ally::Describe(TypeBuilder<Ally>& t) {
  t.Field("move_speed", &Ally::move_speed)
      .Field("rotation_speed", &Ally::rotation_speed)
      .Field("damage", &Ally::damage)
      .Field("attack_range_sqr", &Ally::attack_range_sqr)
      .Field("follow_range_sqr", &Ally::follow_range_sqr)
      .Field("agrro_time", &Ally::agrro_time)
      .Field("attack_cd", &Ally::attack_cd)
      .Field("anim", &Ally::anim)
      .Field("anim_event", &Ally::anim_event)
      .Field("babyTemplate", &Ally::babyTemplate)
      .Runtime("ally", &Ally::ally)
      .Runtime("child_flag", &Ally::child_flag)
      .Runtime("current_attack_cd", &Ally::current_attack_cd)
      .Runtime("current_agrro_time", &Ally::current_agrro_time)
      .Runtime("enemy", &Ally::enemy)
      .Runtime("player", &Ally::player)
      .Runtime("target", &Ally::target)
      .Runtime("out_of_range", &Ally::out_of_range)
      .Bind("AddToHerd", &Ally::AddToHerd)
      .Bind("MakeBaby", &Ally::MakeBaby)
      .Bind("AE_Attack", &Ally::AE_Attack)
      .Bind("AttackingEnemy", &Ally::AttackingEnemy);
}

void Ally::AddToHerd() {
  // Set before OnTame is raised, because AllyController's listener saves the roster by reading
  // this flag.
  ally = true;
  player = PlayerController::Instance();
  if (player) player->OnAttackEnemy.Subscribe(this, &Ally::OnPlayerAttack);
  OnTame.Raise(this);
  if (anim_event) anim_event->Init({[this] { AE_Attack(); }});
  StartRoutine("cr_CheckRange", cr_CheckRange());
}

void Ally::OnDestroy() {
  // The player's event holds a pointer to this component, so the subscription must not outlive it.
  if (player) player->OnAttackEnemy.UnsubscribeAll(this);
}

void Ally::CacheParameters() {
  Animator* a = anim.Get();
  // The ids are looked up again only when `anim` refers to a different animator; without one they
  // go back to -1.
  if (ids.of == a) return;
  ids = {};
  ids.of = a;
  if (!a) return;
  ids.agrro = a->ParameterId("Agrro", ParameterType::Bool);
  ids.attack_range = a->ParameterId("AttackRange", ParameterType::Bool);
  ids.attack_enable = a->ParameterId("AttackEnable", ParameterType::Trigger);
}

void Ally::OnPlayerAttack(NPCBehaviour* c) {
  // A dead enemy is kept only until the player strikes again: kept for good, the whole herd would stand
  // over a corpse while the player fights on.
  if (!enemy || enemy->Dead()) enemy = c;
  target = enemy ? &enemy->GetObject() : nullptr;
  CacheParameters();
  if (anim) anim->SetBool(ids.agrro, true);
  current_agrro_time = agrro_time;
}

void Ally::OnFrame() {
  if (!ally) return;
  const float dt = GetEngine().GetTime().delta_time;
  CacheParameters();
  if (current_agrro_time > 0) {
    current_agrro_time -= dt;
  } else {
    // Runs on every frame without aggression, so the target falls back to the player, or to
    // nothing when there is none.
    enemy = nullptr;
    target = player ? &player->GetObject() : nullptr;
    if (anim) anim->SetBool(ids.agrro, false);
  }
  if (current_attack_cd > 0) {
    current_attack_cd -= dt;
  } else if (anim) {
    // Set again on each frame until AE_Attack lands and restarts the cooldown, so the wait counts
    // from the strike and not from the start of its animation.
    anim->SetTrigger(ids.attack_enable);
  }
  if (!target) return;
  Transform& t = GetTransform();
  const glm::vec3 to = target->GetTransform().Position() - t.Position();
  YawTowards(to, target_rotation);
  // The share of the remaining turn made this frame: a rotation_speed of 5 with a fixed step of
  // 0.02 gives 0.1. The clamp stops slerp from going past the target.
  const float step = std::clamp(GetEngine().GetTime().fixed_delta_time * rotation_speed, 0.0f, 1.0f);
  t.SetRotation(YawOnly(glm::slerp(t.Rotation(), target_rotation, step)));
}

Routine Ally::cr_CheckRange() {
  co_await WaitSeconds{0.1f};
  for (;;) {
    if (ally && target) {
      const float d2 = glm::distance2(GetTransform().Position(), target->GetTransform().Position());
      // Both ranges are squared to match distance2, so 25 means 5 units.
      const float range = enemy ? attack_range_sqr : follow_range_sqr;
      const bool in_range = d2 <= range;
      CacheParameters();
      if (anim) anim->SetBool(ids.attack_range, in_range);
      out_of_range = !in_range;
    }
    co_await WaitSeconds{0.1f};
  }
}

void Ally::OnPhysicsStep() {
  if (!target || !out_of_range) return;
  // Moves along the animal's own forward axis, not straight at the target, so the path curves as
  // OnFrame turns it.
  GetTransform().Translate(glm::vec3(0, 0, move_speed * GetEngine().GetTime().fixed_delta_time), Space::Self);
}

void Ally::AE_Attack() {
  // The aggression may have run out during the animation; the strike then does nothing and starts
  // no cooldown.
  if (!enemy) return;
  enemy->TakeDamage(damage);
  current_attack_cd = attack_cd;
}

}  // namespace wh
