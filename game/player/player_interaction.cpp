#include <fmt/format.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/allies/ally.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/task_controller.h"
#include "game/player/food.h"
#include "game/player/player_controller.h"
#include "game/ui/popup_info.h"

namespace wh {

namespace {

IInterractable* AsInterractable(const Ref<Component>& entry) {
  return dynamic_cast<IInterractable*>(entry.Get());
}

// How far a capsule reaches from its object's origin along the object's forward axis.
float ReachAlongForward(const CapsuleCollider* capsule) {
  if (!capsule) return 0.5f;
  const float along = capsule->direction == CapsuleAxis::Z ? capsule->height * 0.5f : capsule->radius;
  return along + std::max(capsule->center.z, 0.0f);
}

// Half the longest extent of a capsule: its body clears anything that far from its centre.
float HalfLength(const CapsuleCollider* capsule) {
  if (!capsule) return 0.5f;
  return std::max(capsule->height * 0.5f, capsule->radius) + std::abs(capsule->center.z);
}

void CompleteMissionOnLevel4() {
  if (StaticData::MissionLevel != 4) return;
  MainConroller* level = MainConroller::Instance();
  if (level && level->task_controller) level->task_controller->CompleteMission();
}

}  // namespace

std::vector<IInterractable*> PlayerController::InReach(InterractableType kind) {
  std::vector<IInterractable*> out;
  for (const Ref<Component>& entry : linked_ojects) {
    IInterractable* i = AsInterractable(entry);
    if (i && i->interractale_type() == kind) out.push_back(i);
  }
  return out;
}

bool PlayerController::InList(const Component* c) const {
  return std::any_of(linked_ojects.begin(), linked_ojects.end(),
                     [&](const Ref<Component>& entry) { return entry.Get() == c; });
}

void PlayerController::RemoveFromList(const Component* c) {
  auto it = std::find_if(linked_ojects.begin(), linked_ojects.end(),
                         [&](const Ref<Component>& entry) { return entry.Get() == c; });
  if (it != linked_ojects.end()) linked_ojects.erase(it);
}

void PlayerController::Interractable_Enter(IInterractable* i) {
  if (!InList(i->GetMB())) linked_ojects.push_back(i->GetMB());
  switch (i->interractale_type()) {
    case InterractableType::Food:
      EatableFound(i);
      break;
    case InterractableType::Ally:
      if (auto* ally = dynamic_cast<Ally*>(i->GetMB())) AllyFound(ally);
      break;
    default:
      break;
  }
}

void PlayerController::Interractable_Exit(IInterractable* i) {
  RemoveFromList(i->GetMB());
  const InterractableType kind = i->interractale_type();
  if (kind == InterractableType::Food && InReach(InterractableType::Food).empty()) ShowEatButton(false);
  if (kind == InterractableType::Ally && InReach(InterractableType::Ally).empty()) ShowAllyButton(false);
}

void PlayerController::EatableFound(IInterractable* sender) {
  auto* food = dynamic_cast<Food*>(sender->GetMB());
  if (!food || !InList(food) || !food->enable_to_eat) return;
  const bool water =
      food->TypeOfFood() == FoodType::WaterSingle || food->TypeOfFood() == FoodType::WaterEndless;
  if (btn_eat_image) btn_eat_image->sprite = water ? drink_spr : eat_spr;
  if (btn_eat_text) btn_eat_text->text = water ? "喝" : "吃";
  if (!(Grab && Grab->isGrap)) ShowEatButton(true);
}

void PlayerController::OfferCorpse(NPCBehaviour* npc) {
  if (npc && npc->eatable_corpse) EatableFound(npc);
}

void PlayerController::OnTriggerStay(Collider& other) {
  if (auto* ally = other.GetObject().GetComponent<Ally>()) AllyFound(ally);
}

void PlayerController::AllyFound(Ally* ally) {
  const AllyInfo& info = StaticData::ally_info;
  if (ally->ally) {
    if (ally->child_flag) return;
    if (info.ChildAllowed()) {
      if (btn_ally_image) btn_ally_image->sprite = baby_spr;
      if (btn_ally_text) btn_ally_text->text = "宝宝";
      ShowAllyButton(true);
      return;
    }
    // At the top of the baby ladder there is no level to name, so nothing is said.
    if (ally_info_popup_enable && StaticData::MissionLevel != 11 && info.NextChildLevel()) {
      ShowLevelMessage(fmt::format("你必须到达等级 {0} 才能拥有宝宝", *info.NextChildLevel()));
    }
    return;
  }
  if (info.AllyAllowed()) {
    if (btn_ally_image) btn_ally_image->sprite = ally_spr;
    if (btn_ally_text) btn_ally_text->text = "驯服";
    ShowAllyButton(true);
    return;
  }
  if (ally_info_popup_enable && info.NextAllyLevel()) {
    ShowLevelMessage(fmt::format("你必须达到等级 {0} 才能拥有伙伴", *info.NextAllyLevel()));
  }
}

// AllyFound runs every physics step while an animal stays in reach: one message per delay at most.
void PlayerController::ShowLevelMessage(const std::string& text) {
  MainConroller* level = MainConroller::Instance();
  if (level && level->popup) level->popup->Show(text);
  StartRoutine("cr_AllyPopupInfoTimer", cr_AllyPopupInfoTimer());
}

Routine PlayerController::cr_AllyPopupInfoTimer() {
  ally_info_popup_enable = false;
  co_await WaitSeconds{ally_info_popup_delay};
  ally_info_popup_enable = true;
}

void PlayerController::Eat() {
  const std::vector<IInterractable*> foods = InReach(InterractableType::Food);
  if (foods.empty()) {
    // What offered the button has gone without leaving reach (back to its pool, or no longer food): a
    // button that does nothing would hold the player at an empty spot.
    ShowEatButton(false);
    return;
  }
  auto* f = dynamic_cast<Food*>(foods.front()->GetMB());
  if (!f) return;
  for (const StatValuePair& pair : f->values) stats.AddValue(pair.type, pair.value);
  // OnEat may hand the food back to its pool: read what is needed before it is raised.
  const FoodType type = f->TypeOfFood();
  switch (type) {
    case FoodType::WaterSingle:
      // Single water is not used up: it can be drunk again once the button is offered again.
      PlaySound(drink_snd);
      CompleteMissionOnLevel4();
      break;
    case FoodType::WaterEndless:
      PlaySound(drink_snd);
      stats.AddValue(StatType::energy, 100);
      CompleteMissionOnLevel4();
      f->Eated();
      break;
    case FoodType::FoodSingle:
      if (linked_ojects.size() == 1) ShowEatButton(false);
      f->Eated();
      RemoveFromList(f);
      // A creature's corpse goes back to its spawner's pool through OnEat; a plain source is used up.
      if (!dynamic_cast<NPCBehaviour*>(f)) f->UseUp();
      PlaySound(eat_snd);
      break;
    case FoodType::FoodEndless:
      PlaySound(eat_snd);
      break;
  }
  if (anim) anim->SetTrigger("Event");
  ShowEatButton(foods.size() > 1);
  if (type == FoodType::WaterEndless) ShowEatButton(true);
}

void PlayerController::AddAlly() {
  const std::vector<IInterractable*> allies = InReach(InterractableType::Ally);
  if (allies.empty()) return;
  auto* a = dynamic_cast<Ally*>(allies.front()->GetMB());
  if (!a) return;
  // The level gate was applied when the button was offered.
  AllyInfo& info = StaticData::ally_info;
  if (a->ally) {
    MakeBaby(a);
    info.SetChildCount(info.ChildCount() + 1);
  } else {
    a->AddToHerd();
    info.SetAllyCount(info.AllyCount() + 1);
  }
  ShowAllyButton(false);
}

Ally* PlayerController::MakeBaby(Ally* ally) {
  ally->child_flag = true;
  if (!ally->babyTemplate) return nullptr;
  Object& baby = GetEngine().Instantiate(*ally->babyTemplate, ally->GetObject().Parent());
  Transform& t = baby.GetTransform();
  t.SetPosition(position() + glm::vec3(5, 0, 0));
  t.SetLocalScale(t.LocalScale() * 0.5f);
  baby.SetName("Child");
  // The template may be kept hidden in the scene; the baby is a live animal.
  baby.SetActive(true);
  Ally* child = baby.GetComponent<Ally>();
  if (!child) return nullptr;
  child->AddToHerd();
  child->child_flag = true;  // a baby never has a baby
  return child;
}

void PlayerController::Grap() {
  if (grabing) {
    Exempt();
    return;
  }
  IInterractable* candidate = nullptr;
  for (const Ref<Component>& entry : linked_ojects) {
    IInterractable* i = AsInterractable(entry);
    if (i && (i->interractale_type() == InterractableType::Enemy ||
              i->interractale_type() == InterractableType::Food)) {
      candidate = i;
    }
  }
  if (!candidate) {
    Grab = nullptr;
    return;
  }
  // A plain food source is no creature: the press does nothing and the last candidate stays.
  auto* c = dynamic_cast<NPCBehaviour*>(candidate->GetMB());
  if (!c) return;
  Grab = c;
  if (!c->isWearable) return;
  if (c->interractale_type() == InterractableType::Enemy && !c->isDead && !c->isMaterial) return;

  if (Rigidbody* body = c->rb()) {
    body->interpolation = RigidbodyInterpolation::None;
    body->collision_detection = CollisionDetection::Discrete;
  }
  grabing = true;
  c->TakeGrap();
  SetCarried(*c, true);
  SetAttackBlocked(true);
  c->SetEnabled(false);
  if (GrapTarget) {
    c->GetTransform().SetPosition(GrapTarget->GetTransform().Position());
    c->GetObject().SetParent(GrapTarget.Get());
  }
  Log::Info("Взял: {}", c->Name());
  ShowEatButton(false);
  OnGrap.Raise(c);
  OnTimeGrap.Raise(c);
  c->isGrap = true;
}

void PlayerController::Exempt() {
  NPCBehaviour* c = Grab.Get();
  if (!c) return;
  SetCarried(*c, false);
  if (c->interractale_type() == InterractableType::Enemy && !c->isMaterial) {
    if (c->anim) c->anim->SetEnabled(true);
    if (c->indicator) c->indicator->GetObject().SetActive(true);
    if (Rigidbody* body = c->rb()) {
      body->interpolation = RigidbodyInterpolation::Extrapolate;
      body->collision_detection = CollisionDetection::ContinuousDynamic;
    }
  }
  c->SetEnabled(true);
  c->GetObject().SetParent(nullptr);
  c->GetTransform().SetPosition(DropPoint(*c));
  c->TakeAbsolve();
  SetAttackBlocked(false);
  OnDrop.Raise(c);
  c->isGrap = false;
  grabing = false;
  MainConroller* level = MainConroller::Instance();
  if (level && level->task_controller) level->task_controller->StopCr();
  // Everything in reach is forgotten until its collider enters the reach volume again.
  linked_ojects.clear();
}

// In front of the animal, far enough that the creature's body and the player's do not overlap: put down
// inside the player, physics would fling both apart.
glm::vec3 PlayerController::DropPoint(NPCBehaviour& creature) {
  const float own = ReachAlongForward(GetObject().GetComponent<CapsuleCollider>());
  const float other = HalfLength(creature.GetObject().GetComponent<CapsuleCollider>());
  return position() + trans().Forward() * (own + other + 0.3f) + glm::vec3(0, 0.1f, 0);
}

// Carried: no collisions, no gravity, moved only by its carrier.
void PlayerController::SetCarried(NPCBehaviour& creature, bool carried) {
  Object& object = creature.GetObject();
  if (auto* box = object.GetComponent<BoxCollider>()) box->SetEnabled(!carried);
  if (auto* capsule = object.GetComponent<CapsuleCollider>()) capsule->SetEnabled(!carried);
  if (Rigidbody* body = creature.rb()) {
    body->use_gravity = !carried;
    body->is_kinematic = carried;
  }
}

void PlayerController::SetAttackBlocked(bool blocked) {
  if (!attack_button) return;
  if (attack_button->button) attack_button->button->interactable = !blocked;
  if (attack_button->fill) attack_button->fill->SetEnabled(blocked);
}

void PlayerController::ShowEatButton(bool show) {
  if (btn_eat_image) btn_eat_image->GetObject().SetActive(show);
}

void PlayerController::ShowAllyButton(bool show) {
  if (btn_ally_image) btn_ally_image->GetObject().SetActive(show);
}

}  // namespace wh
