/*
 * Sets the player up for a level and moves it from stick input, with the matching animation and
 * sound. Init builds the stats first, since the indicators and the three upkeep routines it starts
 * work on them, and then subscribes to the searcher, the spawner and the level-gain event. OnFrame
 * turns the stick into motion_speed, which then drives the step sound, the walk and the animator.
 * Jump and GroundMotion act on the same body and animator when called. OnDestroy takes the player
 * off the events of the spawner and the searcher.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/player/height_slider.h"
#include "game/player/interractable_sercher.h"
#include "game/player/player_controller.h"
#include "game/spawning/bot_controller.h"
#include "game/ui/sounder.h"

namespace wh {

// The text name and the member pointer of an entry are independent: renaming a member in C++
// leaves its text name as it was, and anything that looks the member up by text goes on using the
// old spelling.
void PlayerController::Describe(TypeBuilder<PlayerController>& t) {
  t.Field("base_speed", &PlayerController::base_speed)
      .Field("back_speed", &PlayerController::back_speed)
      .Field("rotation_speed", &PlayerController::rotation_speed)
      .Field("jump_speed", &PlayerController::jump_speed)
      .Field("jump_target", &PlayerController::jump_target)
      .Field("head", &PlayerController::head)
      .Field("camera", &PlayerController::camera)
      .Field("cameraTarget", &PlayerController::cameraTarget)
      .Field("cameraTargetInBase", &PlayerController::cameraTargetInBase)
      .Field("playerHeight", &PlayerController::playerHeight)
      .Field("anim", &PlayerController::anim)
      .Field("UiLevelText", &PlayerController::UiLevelText)
      .Field("jump_button", &PlayerController::jump_button)
      .Field("attack_button", &PlayerController::attack_button)
      .Field("jump_cd", &PlayerController::jump_cd)
      .Field("attack_cd", &PlayerController::attack_cd)
      .Field("step_snd", &PlayerController::step_snd)
      .Field("playerMotionAudioSource", &PlayerController::playerMotionAudioSource)
      .Field("playerAirMotionAudioSource", &PlayerController::playerAirMotionAudioSource)
      .Field("jump_snd", &PlayerController::jump_snd)
      .Field("hp_indicator", &PlayerController::hp_indicator)
      .Field("hunger_indicator", &PlayerController::hunger_indicator)
      .Field("energy_indicator", &PlayerController::energy_indicator)
      .Field("inter_serch", &PlayerController::inter_serch)
      .Field("hunger_consume_time", &PlayerController::hunger_consume_time)
      .Field("energy_consume_time", &PlayerController::energy_consume_time)
      .Field("out_of_food_damage", &PlayerController::out_of_food_damage)
      .Field("attack_snd", &PlayerController::attack_snd)
      .Field("damage_popup", &PlayerController::damage_popup)
      .Field("btn_eat_image", &PlayerController::btn_eat_image)
      .Field("btn_ally_image", &PlayerController::btn_ally_image)
      .Field("btn_eat_text", &PlayerController::btn_eat_text)
      .Field("btn_ally_text", &PlayerController::btn_ally_text)
      .Field("eat_spr", &PlayerController::eat_spr)
      .Field("drink_spr", &PlayerController::drink_spr)
      .Field("ally_spr", &PlayerController::ally_spr)
      .Field("baby_spr", &PlayerController::baby_spr)
      .Field("ally_info_popup_delay", &PlayerController::ally_info_popup_delay)
      .Field("GrapTarget", &PlayerController::GrapTarget)
      .Field("eat_snd", &PlayerController::eat_snd)
      .Field("drink_snd", &PlayerController::drink_snd)
      .Runtime("joystic_value", &PlayerController::joystic_value)
      .Runtime("motion_speed", &PlayerController::motion_speed)
      .Runtime("speed_multipler", &PlayerController::speed_multipler)
      .Runtime("isGrounded", &PlayerController::isGrounded)
      .Runtime("stats", &PlayerController::stats)
      .Runtime("linked_ojects", &PlayerController::linked_ojects)
      .Runtime("ally_info_popup_enable", &PlayerController::ally_info_popup_enable)
      .Runtime("grabing", &PlayerController::grabing)
      .Runtime("Grab", &PlayerController::Grab)
      .Bind("Init", &PlayerController::Init)
      .Bind("Jump", &PlayerController::Jump)
      .Bind("Gain", &PlayerController::Gain)
      .Bind("GroundMotion", &PlayerController::GroundMotion)
      .Bind("Attack", &PlayerController::Attack)
      .Bind("Death", &PlayerController::Death)
      .Bind("Revival", &PlayerController::Revival)
      .Bind("Sleep", &PlayerController::Sleep)
      .Bind("StatIncreased", &PlayerController::StatIncreased)
      .Bind("Eat", &PlayerController::Eat)
      .Bind("AddAlly", &PlayerController::AddAlly)
      .Bind("Grap", &PlayerController::Grap)
      .Bind("Exempt", &PlayerController::Exempt);
}

Transform& PlayerController::trans() { return GetTransform(); }

Rigidbody* PlayerController::rb() {
  // Looked up on first use and then kept. If no Rigidbody is found the reference stays empty, so
  // the next call searches again.
  if (!_rb) _rb = GetObject().GetComponent<Rigidbody>();
  return _rb.Get();
}

void PlayerController::Init() {
  linked_ojects.clear();
  linked_ojects.reserve(kReachRoom);
  // Must be filled before stats can report a change, because UpdateIndicator finds its bar in this
  // map and ignores a stat that is missing or has no bar.
  indicators = {{StatType::health, hp_indicator},
                {StatType::hunger, hunger_indicator},
                {StatType::energy, energy_indicator}};
  StatTable maxima;
  for (StatType type : kAllStats) maxima[type] = StaticData::GetStatValue(type);
  stats = PlayerStats(maxima);
  // Comes after the assignment above, so that the subscription is made on the table that stays in
  // use.
  stats.OnValueChanged.Subscribe(this, &PlayerController::UpdateIndicator);
  // Shows the starting amounts directly; later ones arrive through UpdateIndicator.
  for (const auto& [type, indicator] : indicators) {
    if (indicator) indicator->ShowAmount(stats[type], stats.GetMaxValue(type));
  }
  if (inter_serch) {
    inter_serch->OnObjectEnter.Subscribe(this, &PlayerController::Interractable_Enter);
    inter_serch->OnObjectExit.Subscribe(this, &PlayerController::Interractable_Exit);
  }
  // Each routine waits before its first change, so the starting values stand for one period. The
  // hunger and energy periods are read once at the start: changing those fields later does not
  // alter a running routine.
  StartRoutine("cr_HungerConsume", cr_HungerConsume());
  StartRoutine("cr_EnergyConsume", cr_EnergyConsume());
  StartRoutine("cr_RegenHPConsume", cr_RegenHPConsume());
  if (damage_popup && !damage_popup->GetObject().ActiveSelf()) {
    // Once through an activation now, so that the first hurt binds no animator inside a frame.
    damage_popup->GetObject().SetActive(true);
    damage_popup->GetObject().SetActive(false);
  }
  if (attack_button) attack_button->Init(attack_cd);
  if (jump_button) jump_button->Init(jump_cd);
  MainConroller* level = MainConroller::Instance();
  if (level && level->spawn_controller) {
    // Kept so that OnDestroy unsubscribes from this same spawner without going through the level
    // controller again.
    spawner_ = level->spawn_controller;
    spawner_->OnDeath.Subscribe(this, &PlayerController::OfferCorpse);
  }
  StaticData::OnPlayerGain.Unsubscribe(this, &PlayerController::Gain);  // Init may run again
  StaticData::OnPlayerGain.Subscribe(this, &PlayerController::Gain);
  // Run once by hand, so that size and level label are right before any gain happens.
  Gain();
}

void PlayerController::OnDestroy() {
  if (spawner_) spawner_->OnDeath.UnsubscribeAll(this);
  if (inter_serch) {
    inter_serch->OnObjectEnter.UnsubscribeAll(this);
    inter_serch->OnObjectExit.UnsubscribeAll(this);
  }
}

void PlayerController::OnFrame() {
  Input& input = GetEngine().GetInput();
  joystic_value = {input.GetAxis("Horizontal"), input.GetAxis("Vertical")};
  const float dt = GetEngine().GetTime().delta_time;

  motion_speed = 0;
  const float y = joystic_value.y;
  if (y != 0) {
    // Only forward motion takes speed_multipler. Backwards y is negative and so is the result: y =
    // -0.5 with a back_speed of 2 gives -1.
    motion_speed = y > 0 ? y * base_speed * speed_multipler : y * back_speed;
    if (playerMotionAudioSource) playerMotionAudioSource->SetEnabled(true);
    Log::Debug("yidong");
  } else {
    Log::Debug("stop");
    if (playerMotionAudioSource) playerMotionAudioSource->SetEnabled(false);
  }

  if (step_snd) {
    step_snd->mute = motion_speed == 0;
    // Full stick with a multiplier of 1 gives a pitch of 1.5, and a multiplier of 2 would give 3
    // but is held to 2. Walking backwards makes the ratio negative, which lands on the floor of
    // 0.1. base_speed is the divisor here and below, so it must not be zero.
    step_snd->pitch = std::clamp(motion_speed / base_speed * 1.5f, 0.1f, 2.0f);
  }
  Walk(motion_speed * dt);
  if (anim) {
    const ParameterIds& ids = AnimatorIds();
    // Turning on the spot counts as moving.
    anim->SetBool(ids.moving, joystic_value.x != 0 || y != 0);
    // The floor of 0.3 keeps the animation running while motion_speed is 0 or negative, as when
    // turning on the spot or backing up.
    anim->SetFloat(ids.speed, std::clamp(motion_speed / base_speed * 1.2f, 0.3f, 2.0f));
    // Must follow the line above, whose value it replaces, so that the attack plays at normal
    // speed however fast the player walks.
    if (anim->CurrentStateName() == "Attack1") anim->SetFloat(ids.speed, 1);
  }

  // A dead zone of 0.5, and 0.3 taken off beyond it: full stick turns at 0.7 of rotation_speed.
  const float x = joystic_value.x;
  if (std::abs(x) > 0.5f) {
    // The 0.3 is taken towards zero on both sides, so left and right turn alike: 0.6 gives 0.3 and
    // -0.6 gives -0.3. Just past the dead zone the turn starts at about 0.2 of rotation_speed.
    const float rate = x > 0 ? x - 0.3f : x + 0.3f;
    trans().Rotate({0, 1, 0}, rate * rotation_speed * dt, Space::Self);
  }
}

void PlayerController::Jump() {
  if (anim) anim->SetTrigger("Jump");
  PlaySound(jump_snd);
  // No ground test: the jump button's cool-down is the only limit.
  if (Rigidbody* body = rb(); body && jump_target) {
    // Replaces the body's velocity instead of adding to it. The offset to jump_target sets both
    // direction and strength: a target 2 up and 1 ahead with a jump_speed of 3 gives 6 up and 3
    // ahead.
    body->velocity = (jump_target->GetTransform().Position() - position()) * jump_speed;
    airborne_ = true;
  }
}

void PlayerController::Gain() {
  const int level = StaticData::PlayerLevel;
  if (StaticData::MissionLevel == 0 && level >= 1 && level <= 21) {
    // The integer division makes size grow in steps: levels 1 to 6 give 0.5, 7 to 13 give 0.75, 14
    // to 20 give 1 and 21 gives 1.25. Outside mission level 0 or this range the scale is left
    // alone, while the label below is still updated.
    trans().SetLocalScale(glm::vec3(static_cast<float>(level / 7) * 0.25f + 0.5f));
  }
  if (UiLevelText) UiLevelText->text = std::to_string(level);
}

// Caches the parameter ids together with the animator they came from. When anim points to another
// animator the ids are looked up afresh, since ids of one animator need not fit the next. With no
// animator the ids are reset to their defaults.
PlayerController::ParameterIds& PlayerController::AnimatorIds() {
  Animator* a = anim.Get();
  if (anim_ids_.of == a) return anim_ids_;
  anim_ids_ = {};
  anim_ids_.of = a;
  if (!a) return anim_ids_;
  anim_ids_.moving = a->ParameterId("Moving", ParameterType::Bool);
  anim_ids_.speed = a->ParameterId("Speed", ParameterType::Float);
  anim_ids_.is_grounded = a->ParameterId("IsGrounded", ParameterType::Bool);
  return anim_ids_;
}

void PlayerController::GroundMotion(float motionSpeed) {
  if (anim) anim->SetBool(AnimatorIds().is_grounded, true);
  if (playerAirMotionAudioSource) playerAirMotionAudioSource->mute = true;
  if (playerMotionAudioSource) {
    playerMotionAudioSource->mute = motionSpeed == 0;
    playerMotionAudioSource->play_on_activate = true;
    playerMotionAudioSource->pitch = std::clamp(motionSpeed / base_speed, 0.65f, 1.0f);
  }
  // The absolute value keeps the animation speed positive when moving backwards, whereas the pitch
  // above falls to its floor of 0.65 there.
  if (anim) anim->SetFloat(AnimatorIds().speed, std::abs(motionSpeed / base_speed));
  const float climb = playerHeight ? playerHeight->Value() : 0;
  const float step = GetEngine().GetTime().fixed_delta_time;
  // motionSpeed goes in as the forward distance of this call, with no time step applied here,
  // while the climb is scaled by the fixed step: a slider value of 0.5, a base_speed of 2 and a
  // step of 0.02 give 0.4 up.
  trans().Translate({0, climb * base_speed * step * 20, motionSpeed}, Space::Self);
}

void PlayerController::PlaySound(const std::string& name) {
  // With no Sounder the sound is skipped, so callers need no test of their own.
  if (Sounder::Instance) Sounder::Instance->Play(name);
}

}  // namespace wh
