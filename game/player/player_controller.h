// The player's animal: one component in three files by concern. player_movement.cpp: start-up, walking and
// turning under the stick, jumping, growing with the experience level. player_survival.cpp: hunger, energy
// and health over time, the HUD bars, attacking, taking damage, death, revival, sleep and stat upgrades.
// player_interaction.cpp: what is in reach, eating and drinking, taming and babies, carrying creatures.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/render/camera_component.h"
#include "engine/ui/image_widget.h"
#include "engine/ui/text_widget.h"
#include "game/core/player_stats.h"
#include "game/core/types.h"
#include "game/player/interractable.h"
#include "game/ui/cd_button.h"
#include "game/ui/damage_popup.h"
#include "game/ui/indicator.h"

namespace wh {

class Ally;
class BotController;
class CapsuleCollider;
class Food;
class HeightSlider;
class InterractableSercher;
class NPCBehaviour;
class Rigidbody;

class PlayerController : public Component {
 public:
  // Movement.
  float base_speed = 0;      // units per second forward at full stick; other components copy it
  float back_speed = 0;      // units per second backward at full stick
  float rotation_speed = 0;  // degrees per second
  float jump_speed = 0;      // factor on the vector towards jump_target
  Ref<Object> jump_target;
  Ref<Object> head;  // what creatures aim at and measure distance to
  Ref<CameraComponent> camera;
  Ref<Object> cameraTarget, cameraTargetInBase;  // camera places outside and inside the base
  Ref<HeightSlider> playerHeight;
  Ref<Animator> anim;
  Ref<TextWidget> UiLevelText;
  Ref<CD_Button> jump_button, attack_button;
  float jump_cd = 0, attack_cd = 0;  // seconds
  Ref<AudioSource> step_snd;
  Ref<AudioSource> playerMotionAudioSource;
  Ref<AudioSource> playerAirMotionAudioSource;  // only ever muted
  std::string jump_snd;                         // a sound name, played through the sound router
  Ref<Indicator> hp_indicator, hunger_indicator, energy_indicator;
  Ref<InterractableSercher> inter_serch;  // the reach sensor
  glm::vec2 joystic_value{0.0f};          // last stick reading: ("Horizontal", "Vertical")

  // Survival and combat.
  float hunger_consume_time = 2;  // seconds per hunger point
  float energy_consume_time = 2;  // seconds per energy refill step
  int out_of_food_damage = 1;     // health lost per hunger period while starving
  std::string attack_snd;
  Ref<DamagePopup> damage_popup;
  Event<NPCBehaviour*> OnAttackEnemy;  // the player hit a creature, or a creature hit the player

  // Interaction.
  Ref<ImageWidget> btn_eat_image, btn_ally_image;  // context buttons; their objects are shown and hidden
  Ref<TextWidget> btn_eat_text, btn_ally_text;     // their labels: eat or drink, tame or baby
  std::string eat_spr, drink_spr;                  // eat button looks: food, water
  std::string ally_spr, baby_spr;                  // ally button looks: taming, baby
  float ally_info_popup_delay = 15;                // seconds of quiet after a level message
  Ref<Object> GrapTarget;                          // where a carried creature rides
  bool grabing = false;                            // carrying something
  Ref<NPCBehaviour> Grab;                          // the candidate of the last grab attempt
  std::string eat_snd, drink_snd;
  Event<NPCBehaviour*> OnTimeGrap;  // a creature was picked up
  Event<NPCBehaviour*> OnDrop;      // it was put down
  Event<NPCBehaviour*> OnGrap;      // a creature was picked up (raised just before OnTimeGrap)
  Event<> OnDead;                   // the player died (the death panel is up)

  static void Describe(TypeBuilder<PlayerController>& t);

  // The level's player (PlayerController::Instance()).
  static constexpr SceneInstance<PlayerController> Instance{};
  Transform& trans();
  Rigidbody* rb();
  glm::vec3 position() { return trans().Position(); }
  PlayerStats& Stats() { return stats; }
  bool IsGrounded() const { return isGrounded; }
  void SetIsGrounded(bool grounded) { isGrounded = grounded; }

  // player_movement.cpp
  // Builds the stats full from the progress store, wires the HUD bars, the reach sensor and the spawner's
  // deaths, starts the survival routines and applies the experience level. The level controller calls it.
  void Init();
  void OnFrame() override;
  void Jump();
  // Body size by experience level in free play, and the level text.
  void Gain();
  // A ground step driven by the height slider; no game code calls it.
  void GroundMotion(float motionSpeed);

  // player_survival.cpp
  void UpdateIndicator(StatType type, int val);
  void Attack();
  void TakeDamege(int dmg, NPCBehaviour* sender);
  void Death();
  void Revival();
  void Sleep();
  // Applies a stat level bought in the shop: maximum and current value from the progress store.
  void StatIncreased(StatType s_type);

  // player_interaction.cpp
  void Interractable_Enter(IInterractable* i);
  void Interractable_Exit(IInterractable* i);
  void EatableFound(IInterractable* sender);
  void AllyFound(Ally* ally);
  void Eat();
  void AddAlly();
  Ally* MakeBaby(Ally* ally);
  void Grap();
  void Exempt();
  void OnTriggerStay(Collider& other) override;

  void OnDestroy() override;

 private:
  // player_survival.cpp
  Routine cr_HungerConsume();
  Routine cr_EnergyConsume();
  Routine cr_RegenHPConsume();
  Routine cr_sleepTime();
  void ShowStick(bool show);

  // player_movement.cpp
  void PlaySound(const std::string& name);  // through the sound router
  // The animator's slots of the parameters written every frame, looked up once per animator.
  struct ParameterIds {
    const Animator* of = nullptr;  // the animator the slots belong to
    int moving = -1, speed = -1, is_grounded = -1;
  };
  ParameterIds& AnimatorIds();

  // player_footing.cpp
  struct Footing {
    glm::vec3 normal;  // of the ground under the animal, upwards
    float gap;         // from the body's lowest point down to the ground; below 0 inside it
  };
  std::optional<Footing> FootingBelow();
  CapsuleCollider* BodyShape();
  // One walk step of `distance` along the facing (negative: backwards), on the ground and round obstacles.
  void Walk(float distance);
  void MoveAroundObstacles(glm::vec3 motion);

  // player_interaction.cpp
  Routine cr_AllyPopupInfoTimer();
  // The spawner's death handler: a corpse that may be eaten is offered as food.
  void OfferCorpse(NPCBehaviour* npc);
  // The objects in reach of `kind`, in list order; gone objects are skipped.
  std::vector<IInterractable*> InReach(InterractableType kind);
  bool InList(const Component* c) const;
  void RemoveFromList(const Component* c);
  void ShowEatButton(bool show);
  void ShowAllyButton(bool show);
  void ShowLevelMessage(const std::string& text);
  // Picks up and puts down: the carried creature's colliders, physics, behaviour and health bar.
  void SetCarried(NPCBehaviour& creature, bool carried);
  glm::vec3 DropPoint(NPCBehaviour& creature);
  void SetAttackBlocked(bool blocked);

  float motion_speed = 0;     // signed speed of this frame
  float speed_multipler = 1;  // factor on forward speed
  Ref<Rigidbody> _rb;
  Ref<CapsuleCollider> body_shape_;  // the body's solid, for its footing and sweeps
  bool airborne_ = false;            // from a jump until the animal comes down on the ground again
  bool isGrounded = false;
  std::map<StatType, Ref<Indicator>> indicators;
  PlayerStats stats;
  std::vector<Ref<Component>> linked_ojects;  // in reach, in order of arrival (each an IInterractable)
  static constexpr size_t kReachRoom = 32;     // in reach at once before the list grows inside a frame
  bool ally_info_popup_enable = true;
  Ref<BotController> spawner_;  // whose OnDeath Init subscribed to
  ParameterIds anim_ids_;
};

}  // namespace wh
