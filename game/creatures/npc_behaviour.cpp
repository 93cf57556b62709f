/*
 * Runs a creature from its placing to its death. Init fills the hit points and starts two
 * routines: a state timer that chooses between Idle and Walk, and a range check that calms a
 * provoked creature or marks the player as within reach. SetState turns a state into animator
 * bools and a speed, and OnPhysicsStep turns and moves the creature accordingly. TakeDamage
 * provokes it or, at 0 hit points, ends in Die, which stops the routines. With no hit points left
 * the creature neither moves nor leaves Idle, so Init has to come first.
 */
#include "game/creatures/npc_behaviour.h"

#include <algorithm>
#include <glm/gtx/norm.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_world.h"
#include "game/core/mono_pull.h"
#include "game/creatures/heading.h"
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
      .Min(0)
      .Help("experience and gold paid for the creature")
      .Field("dontDestroy", &NPCBehaviour::dontDestroy)
      .Field("isGrap", &NPCBehaviour::isGrap)
      .Field("isDead", &NPCBehaviour::isDead)
      .Field("isMaterial", &NPCBehaviour::isMaterial)
      .Field("isWearable", &NPCBehaviour::isWearable)
      .Field("isBringToBase", &NPCBehaviour::isBringToBase)
      .Field("isEat", &NPCBehaviour::isEat)
      .Field("mobility", &NPCBehaviour::mobility)
      .Range(0, 1)
      .Help("chance of walking each time the state timer runs out")
      .Field("rotation_speed", &NPCBehaviour::rotation_speed)
      .Min(0)
      .Help("share of the remaining turn taken per second")
      .Field("walk_speed", &NPCBehaviour::walk_speed)
      .Min(0)
      .Unit("m/s")
      .Field("min_state_time", &NPCBehaviour::min_state_time)
      .Min(0)
      .Unit("s")
      .Field("max_state_time", &NPCBehaviour::max_state_time)
      .Min(0)
      .Unit("s")
      .Field("dash_speed", &NPCBehaviour::dash_speed)
      .Min(0)
      .Unit("m/s")
      .Help("speed when aggressive or panicking")
      .Field("attack_cd", &NPCBehaviour::attack_cd)
      .Min(0)
      .Unit("s")
      .Field("attack_range", &NPCBehaviour::attack_range)
      .Min(0)
      .Unit("m")
      .Help("head to head distance under which it stops and attacks")
      .Field("calm_down_distance", &NPCBehaviour::calm_down_distance)
      .Min(0)
      .Unit("m")
      .Help("head to head distance beyond which it goes back to Idle")
      .Field("damage", &NPCBehaviour::damage)
      .Help("hit points taken from the player per attack; 0 or less shows it as a friend")
      .Field("max_hp", &NPCBehaviour::max_hp)
      .Min(0)
      .Field("distanceAgressive", &NPCBehaviour::distanceAgressive)
      .Min(0)
      .Unit("m²")
      .Help("squared distance to the player's head under which an agressive creature attacks")
      .Field("anim", &NPCBehaviour::anim)
      .Field("anim_ref", &NPCBehaviour::anim_ref)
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
      .Bind("Init", &NPCBehaviour::Init)
      .Bind("SetState", &NPCBehaviour::SetState)
      .Bind("ToBattleState", &NPCBehaviour::ToBattleState)
      .Bind("ToSimpleState", &NPCBehaviour::ToSimpleState)
      .Bind("TakeDamage", &NPCBehaviour::TakeDamage)
      .Bind("Attack", &NPCBehaviour::Attack)
      .Bind("TakeGrap", &NPCBehaviour::TakeGrap)
      .Bind("TakeAbsolve", &NPCBehaviour::TakeAbsolve)
      .Bind("ActivateAttackTrigger", &NPCBehaviour::ActivateAttackTrigger)
      .Bind("SetAnim", &NPCBehaviour::SetAnim)
      .Bind("Dead", &NPCBehaviour::Dead)
      .Bind("DistanceToPlayer", &NPCBehaviour::DistanceToPlayer)
      .Check(CheckData);
}

void NPCBehaviour::CheckData(const NPCBehaviour& c, DataProblems& problems) {
  // Equal times pass the check; the state timer then waits equally long every time.
  if (c.min_state_time > c.max_state_time) {
    problems.Add("max_state_time", "is below min_state_time: make it at least as long");
  }
  // An object configured as food lies still; a living creature needs its animator, relay and head.
  if (c.obj_interractable_type == InterractableType::Food) return;
  if (c.max_hp < 1)
    problems.Add("max_hp", "a living creature needs at least 1 hit point: set it to 1 or more");
  if (!c.anim)
    problems.Add("anim", "a living creature needs its animator: set it to the object with the Animator");
  if (!c.anim_ref) {
    problems.Add(
        "anim_ref",
        "without the animation-event relay Init starts only the hit points (no state timers, no range "
        "check): set it to the object with the AnimationEventRef");
  }
  if (!c.head)
    problems.Add("head", "distances and popups are measured from the head: set it to the head object");
}

namespace {

// Interned when the program starts, not at a creature's first attack inside a frame.
const NameId kAttackCD("cr_AttackCD");

// The first object of the subtree, depth first from `root` itself, whose name contains `part`.
Object* FirstNamedLike(Object& root, std::string_view part) {
  // A case-sensitive match anywhere in the name, with the parent tested before its children: for
  // "Head", an object named "HeadBone" is found before anything below it.
  if (root.Name().find(part) != std::string::npos) return &root;
  for (const auto& child : root.Children()) {
    if (Object* found = FirstNamedLike(*child, part)) return found;
  }
  return nullptr;
}

}  // namespace

void NPCBehaviour::Init() {
  // Has to come before SetState below: with hit points of 0 or less SetState falls back to Idle
  // without starting a timer, and a creature taken out again after its death would never walk.
  hp = max_hp;
  player = PlayerController::Instance();
  if (obj_interractable_type == InterractableType::Food) {
    isEat = true;
    return;
  }
  if (!anim_ref) return;
  anim_ref->Init({[this] { Attack(); }});
  if (indicator) {
    indicator->Init();
    indicator->SetValue(1);
    if (indicator->GetObject().ActiveInHierarchy()) indicator->Show();
  }
  // Clears what an earlier life may have left running, such as an attack cooldown that would
  // otherwise fire its trigger in the new one.
  StopAllRoutines();
  StartRoutine("cr_StateTimer", cr_StateTimer());
  StartRoutine("cr_CheckRange", cr_CheckRange());
  SetState(States::Idle);
  SetIdle(true);
  // Undoes what Die did: from here the creature counts as an enemy again instead of food, and
  // physics moves its body once more.
  enable_to_eat = false;
  if (Rigidbody* body = rb()) body->is_kinematic = false;
}

void NPCBehaviour::PrepareFirstPlacing(std::vector<Routine>& frames) {
  if (obj_interractable_type == InterractableType::Food || !anim_ref) return;  // as Init
  anim_ref->MethodsToCall.reserve(1);
  // A state change starts the next state timer before the running one ends: two of them at a time.
  frames.push_back(cr_StateTimer());
  frames.push_back(cr_StateTimer());
  frames.push_back(cr_CheckRange());
}

void NPCBehaviour::CacheParameters() {
  Animator* a = anim.Get();
  // The slots belong to one animator, so they are looked up again only when anim points to another
  // one. When anim is empty the slots stay at -1, and the callers test anim before they use them.
  if (ids.of == a) return;
  ids = {};
  ids.of = a;
  if (!a) return;
  ids.idle = a->ParameterId("Idle", ParameterType::Bool);
  ids.agrro = a->ParameterId("Agrro", ParameterType::Bool);
  ids.attack_range = a->ParameterId("AttackRange", ParameterType::Bool);
  ids.attack_enable = a->ParameterId("AttackEnable", ParameterType::Trigger);
  ids.rnd = a->ParameterId("Rnd", ParameterType::Float);
}

void NPCBehaviour::SetIdle(bool v) {
  CacheParameters();
  if (anim) anim->SetBool(ids.idle, v);
}

bool NPCBehaviour::Agrro() {
  CacheParameters();
  return anim && anim->GetBool(ids.agrro);
}

void NPCBehaviour::SetAgrro(bool v) {
  CacheParameters();
  if (anim) anim->SetBool(ids.agrro, v);
}

bool NPCBehaviour::AttackRange() {
  CacheParameters();
  return anim && anim->GetBool(ids.attack_range);
}

void NPCBehaviour::SetAttackRange(bool v) {
  CacheParameters();
  if (anim) anim->SetBool(ids.attack_range, v);
}

void NPCBehaviour::ActivateAttackTrigger() {
  CacheParameters();
  if (anim) anim->SetTrigger(ids.attack_enable);
}

void NPCBehaviour::SetState(States val) {
  // A dead creature can only be put into Idle. No timer is started here, so nothing wakes it until
  // Init has filled the hit points again.
  if (hp <= 0) {
    SetIdle(true);
    SetAgrro(false);
    state = States::Idle;
    speed = 0;
    return;
  }
  state = val;
  switch (val) {
    case States::Idle:
      SetIdle(true);
      SetAgrro(false);
      speed = 0;
      // Idle and Walk keep the cycle going: each starts the timer whose end calls SetState again.
      StartRoutine("cr_StateTimer", cr_StateTimer());
      break;
    case States::Walk:
      SetIdle(false);
      SetAgrro(false);
      speed = walk_speed;
      NewRandomHeading();
      StartRoutine("cr_StateTimer", cr_StateTimer());
      break;
    case States::Agressive:
      SetAgrro(true);
      speed = dash_speed;
      if (player) target = player->head;
      // Without this a timer still running from Idle or Walk would run out in the middle of the
      // fight and put the creature back into one of those states.
      StopRoutine("cr_StateTimer");
      break;
    case States::Panic:
      // Set for a fleeing creature too, because cr_CheckRange looks only at creatures with this
      // bool and would otherwise never calm it down.
      SetAgrro(true);
      speed = dash_speed;
      NewRandomHeading();
      StopRoutine("cr_StateTimer");
      break;
  }
}

void NPCBehaviour::ToBattleState() {
  // OnPhysicsStep calls this on every step while the player is close. Testing the state makes the
  // repeated calls do nothing; otherwise a panicking creature would draw a new heading each step.
  if (state == States::Idle || state == States::Walk) SetState(coward ? States::Panic : States::Agressive);
}

void NPCBehaviour::ToSimpleState() {
  if (state == States::Agressive || state == States::Panic) SetState(States::Idle);
}

void NPCBehaviour::NewRandomHeading() {
  const glm::vec3 p = GetEngine().GetRandom().OnUnitSphere();
  YawTowards(p, target_rotation);  // a point at a pole keeps the last heading
}

Routine NPCBehaviour::cr_StateTimer() {
  co_await WaitSeconds{GetEngine().GetRandom().Range(min_state_time, max_state_time)};
  const float r = GetEngine().GetRandom().Value();
  // With mobility 0.3 a draw of 0.2 walks and a draw of 0.5 stands. SetState starts the following
  // timer, so this routine needs no loop of its own.
  SetState(r < mobility ? States::Walk : States::Idle);
}

Routine NPCBehaviour::cr_CheckRange() {
  for (;;) {
    if (Agrro()) {
      const float d = DistanceToPlayer();
      if (state == States::Agressive) {
        // This bool also stops the pursuit in OnPhysicsStep. As it is refreshed only every 0.6
        // seconds, a creature dashing at 5 units per second can run up to 3 units further after
        // coming into range.
        SetAttackRange(d < attack_range);
        agressive = true;
      }
      if (d > calm_down_distance) {
        SetState(States::Idle);
        // Also keeps OnPhysicsStep from provoking the creature by closeness alone; the next hit
        // sets the flag again.
        agressive = false;
      }
    }
    co_await WaitSeconds{0.6f};
  }
}

Routine NPCBehaviour::cr_AttackCD() {
  co_await WaitSeconds{attack_cd};
  ActivateAttackTrigger();
}

glm::vec3 NPCBehaviour::HeadPosition() { return head ? head->GetTransform().Position() : position(); }

float NPCBehaviour::DistanceToPlayer() {
  // The reference is filled by Init; before that the current player is asked for directly.
  PlayerController* p = player ? player.Get() : PlayerController::Instance();
  if (!p) return 0;
  const glm::vec3 other = p->head ? p->head->GetTransform().Position() : p->position();
  return glm::distance(HeadPosition(), other);
}

Aabb NPCBehaviour::bounds() {
  if (!collider) collider = GetObject().GetComponent<CapsuleCollider>();
  if (collider) return collider->Bounds();
  const glm::vec3 p = position();
  return {p, p};
}

void NPCBehaviour::OnPhysicsStep() {
  if (hp <= 0) return;
  PlayerController* p = player.Get();
  if (p) {
    const glm::vec3 head_pos = p->head ? p->head->GetTransform().Position() : p->position();
    // Measured from the creature's position and left squared, unlike DistanceToPlayer, which gives
    // the plain distance between the heads. The two must not be compared with the same limits.
    sqrMagnitudeToPlayer = glm::distance2(position(), head_pos);
  }
  CacheParameters();
  Engine& engine = GetEngine();
  if (anim) anim->SetFloat(ids.rnd, engine.GetRandom().Value());
  // The limit is squared: 100 provokes the creature when the player's head is less than 10 units
  // away.
  if (agressive && distanceAgressive > sqrMagnitudeToPlayer) ToBattleState();

  const float dt = engine.GetTime().fixed_delta_time;
  Transform& t = trans();
  // Only an aggressive creature aims anew on each step. Idle, Walk and Panic turn towards the
  // heading they already have, and speed tells whether they also move.
  if (state != States::Agressive) {
    Turn(dt);
    // A standing creature leaves its transform alone: every write makes the physics world take it in again.
    if (speed != 0) WalkForward(speed * dt);
    return;
  }
  // Aim, turn, then walk: WalkForward goes along the transform's forward direction, so it needs
  // this step's rotation.
  if (target) YawTowards(target->GetTransform().Position() - t.Position(), target_rotation);
  Turn(dt);
  t.SetRotation(YawOnly(t.Rotation()));
  if (!(anim && anim->GetBool(ids.attack_range))) WalkForward(dash_speed * dt);
}

void NPCBehaviour::WalkForward(float distance) {
  // Every layer but the ground, which the capsule touches while walking and which would otherwise
  // count as an obstacle.
  constexpr uint32_t kObstacleMask = ~(1u << Layers::kGround);
  constexpr float kSkin = 0.02f;  // kept between the capsule and what it walks up to
  Transform& t = trans();
  glm::vec3 motion = t.Forward() * distance;
  PhysicsWorld* world = GetEngine().GetSystem<PhysicsWorld>();
  if (!collider) collider = GetObject().GetComponent<CapsuleCollider>();
  if (!world || !collider) {
    t.Translate(motion, Space::World);
    return;
  }
  // Up to the first still obstacle, then along it with what is left; a third hit in one step ends it.
  for (int pass = 0; pass < 3; ++pass) {
    const float length = glm::length(motion);
    // Nothing worth moving is left, and the divisions by length below need it to be above zero.
    if (length < 1e-5f) return;
    std::optional<RaycastHit> hit = world->Sweep(*collider, motion, kObstacleMask);
    if (!hit) {
      t.Translate(motion, Space::World);
      return;
    }
    // An obstacle nearer than the skin gives 0 rather than a step backwards.
    const float go = std::max(hit->distance - kSkin, 0.0f);
    t.Translate(motion * (go / length), Space::World);
    // Flattened so that a sloping surface deflects the creature sideways and not up or down.
    glm::vec3 normal(hit->normal.x, 0.0f, hit->normal.z);
    if (glm::length(normal) < 1e-4f) return;  // a ledge or a roof: no way along it on the ground
    normal = glm::normalize(normal);
    // For a step of 0.1 with a hit at 0.05, go is 0.03 and 0.07 is left. Removing the part along
    // the normal keeps only the slide: about 0.05 for a wall met at 45 degrees, nearly nothing
    // head-on, which ends the next pass.
    motion *= (length - go) / length;
    motion -= normal * glm::dot(motion, normal);
  }
}

void NPCBehaviour::Turn(float dt) {
  Transform& t = trans();
  const glm::quat now = t.Rotation();
  // The absolute value is needed because a quaternion and its negative are the same rotation. The
  // limit corresponds to about 0.16 degrees, below which the transform is not written.
  if (std::abs(glm::dot(now, target_rotation)) > 0.999999f) return;  // already facing its heading
  // With rotation_speed 2 and a step of 0.02 seconds it takes 4 percent of the remaining turn, so
  // turning slows as the heading comes near. The clamp prevents overshooting.
  t.SetRotation(glm::slerp(now, target_rotation, std::clamp(dt * rotation_speed, 0.0f, 1.0f)));
}

void NPCBehaviour::Attack() {
  // Closes the attack cycle: after attack_cd seconds the routine sets the trigger that arms the
  // next attack.
  StartRoutine(kAttackCD, cr_AttackCD());
  if (PlayerController* p = player ? player.Get() : PlayerController::Instance()) p->TakeDamege(damage, this);
  PlaySound(attack_snd);
}

void NPCBehaviour::SetAnim() {
  Object& root = GetObject();
  anim = root.GetComponentInChildren<Animator>(true);
  anim_ref = root.GetComponentInChildren<AnimationEventRef>(true);
  head = FirstNamedLike(root, "Head");
  // Cleared first, so a subtree without a bar named "Health" ends with no indicator instead of
  // keeping the old one.
  indicator = nullptr;
  for (HealthIndicator* bar : root.GetComponentsInChildren<HealthIndicator>(true)) {
    if (bar->Name().find("Health") != std::string::npos) {
      indicator = bar;
      break;
    }
  }
}

Rigidbody* NPCBehaviour::rb() {
  if (!_rb) _rb = GetObject().GetComponent<Rigidbody>();
  return _rb.Get();
}

void NPCBehaviour::TakeDamage(int damage) {
  if (hp <= 0) return;
  isDead = false;
  // Applies to cowards as well; whether the creature flees or fights is decided in ToBattleState.
  agressive = true;
  const int before = hp;
  // With 30 hit points, damage of 50 leaves 0 and damage of -10 leaves 30, as the upper bound is
  // the value before the hit.
  hp = std::clamp(hp - damage, 0, before);
  ShowDamage(damage);
  if (hp > 0) {
    PlaySound(hit_snd);
    // Divided as floats: 30 of 40 hit points fill the bar to 0.75, where whole numbers would give
    // 0.
    if (indicator) indicator->SetValue(static_cast<float>(hp) / static_cast<float>(max_hp));
    ToBattleState();
    return;
  }
  Die();
}

void NPCBehaviour::Die() {
  isDead = true;
  // Stops the state timer, the range check and a pending attack cooldown, so none of them acts on
  // the corpse.
  StopAllRoutines();
  if (indicator) indicator->SetValue(0);
  if (anim) anim->Play("Death");
  if (indicator) indicator->Hide();
  if (eatable_corpse) enable_to_eat = true;
  PlaySound(die_snd);
  // Raised after the corpse has become food, so listeners already see its final interaction type.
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
  // The offset is given in the axes of the head, or of the creature without one, and turned into
  // world directions, so the popup keeps to the same side whichever way that object faces.
  popup->GetTransform().Translate(from.TransformDirection({2, 2, -2}), Space::World);
}

}  // namespace wh
