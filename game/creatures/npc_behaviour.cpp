#include "game/creatures/npc_behaviour.h"

#include <algorithm>
#include <string>

#include "game/core/mono_pull.h"
#include "game/player/player_controller.h"
#include "game/ui/in_game_popup.h"
#include "game/ui/sounder.h"

namespace wh {

void NPCBehaviour::Describe(TypeBuilder<NPCBehaviour>& t) {
  t.Inherit<Food>()
      .Field("coward", &NPCBehaviour::coward)
      .Field("agressive", &NPCBehaviour::agressive)
      .Field("eatable_corpse", &NPCBehaviour::eatable_corpse)
      .Field("reward", &NPCBehaviour::reward)
      .Field("dontDestroy", &NPCBehaviour::dontDestroy)
      .Field("isGrap", &NPCBehaviour::isGrap)
      .Field("isDead", &NPCBehaviour::isDead)
      .Field("isMaterial", &NPCBehaviour::isMaterial)
      .Field("isWearable", &NPCBehaviour::isWearable)
      .Field("isBringToBase", &NPCBehaviour::isBringToBase)
      .Field("isEat", &NPCBehaviour::isEat)
      .Field("mobility", &NPCBehaviour::mobility)
      .Field("rotation_speed", &NPCBehaviour::rotation_speed)
      .Field("walk_speed", &NPCBehaviour::walk_speed)
      .Field("min_state_time", &NPCBehaviour::min_state_time)
      .Field("max_state_time", &NPCBehaviour::max_state_time)
      .Field("dash_speed", &NPCBehaviour::dash_speed)
      .Field("attack_cd", &NPCBehaviour::attack_cd)
      .Field("attack_range", &NPCBehaviour::attack_range)
      .Field("calm_down_distance", &NPCBehaviour::calm_down_distance)
      .Field("damage", &NPCBehaviour::damage)
      .Field("max_hp", &NPCBehaviour::max_hp)
      .Field("distanceAgressive", &NPCBehaviour::distanceAgressive)
      .Field("anim", &NPCBehaviour::anim)
      .Field("indicator", &NPCBehaviour::indicator)
      .Field("head", &NPCBehaviour::head)
      .Field("attack_snd", &NPCBehaviour::attack_snd)
      .Field("hit_snd", &NPCBehaviour::hit_snd)
      .Field("die_snd", &NPCBehaviour::die_snd)
      .Field("_rb", &NPCBehaviour::_rb)
      .Runtime("collider", &NPCBehaviour::collider)
      .Runtime("player", &NPCBehaviour::player)
      .Runtime("target", &NPCBehaviour::target)
      .Runtime("state", &NPCBehaviour::state)
      .Runtime("speed", &NPCBehaviour::speed)
      .Runtime("target_rotation", &NPCBehaviour::target_rotation)
      .Runtime("sqrMagnitudeToPlayer", &NPCBehaviour::sqrMagnitudeToPlayer)
      .Runtime("hp", &NPCBehaviour::hp)
      .Bind("TakeDamage", &NPCBehaviour::TakeDamage);
}

Rigidbody* NPCBehaviour::rb() {
  if (!_rb) _rb = GetObject().GetComponent<Rigidbody>();
  return _rb.Get();
}

void NPCBehaviour::TakeDamage(int damage) {
  if (hp <= 0) return;
  isDead = false;
  agressive = true;
  const int before = hp;
  hp = std::clamp(hp - damage, 0, before);
  ShowDamage(damage);
  if (hp > 0) {
    PlaySound(hit_snd);
    if (indicator) indicator->SetValue(static_cast<float>(hp) / static_cast<float>(max_hp));
    // A surviving hit also provokes the creature (fight or flight); that is the behaviour's state machine.
    return;
  }
  isDead = true;
  StopAllRoutines();
  if (indicator) indicator->SetValue(0);
  if (anim) anim->Play("Death");
  if (indicator) indicator->Hide();
  if (eatable_corpse) enable_to_eat = true;
  PlaySound(die_snd);
  OnDeath.Raise(this);
  if (Rigidbody* body = rb()) body->is_kinematic = true;
}

void NPCBehaviour::PlaySound(const std::string& name) const {
  if (!name.empty() && Sounder::Instance) Sounder::Instance->Play(name);
}

// The requested damage, not the hit points actually removed.
void NPCBehaviour::ShowDamage(int damage) {
  if (!MonoPull::Instance) return;
  Object* popup = MonoPull::Instance->Pop("Popup");
  if (!popup) return;
  const Transform& from = head ? head->GetTransform() : GetTransform();
  if (auto* floating = popup->GetComponent<InGamePopup>()) {
    floating->Show(from.Position(), glm::vec4(1, 0, 0, 1), "-" + std::to_string(damage), 0);
  }
  popup->GetTransform().Translate(from.TransformDirection({2, 2, -2}), Space::World);
}

}  // namespace wh
