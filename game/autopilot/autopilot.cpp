#include "game/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/image_widget.h"
#include "engine/ui/input_feed.h"
#include "engine/ui/ui_system.h"
#include "game/allies/ally.h"
#include "game/autopilot/steering.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/quest_controll.h"
#include "game/missions/task_controller.h"
#include "game/missions/task_giver_controller.h"
#include "game/missions/task_giver_windows.h"
#include "game/player/player_controller.h"
#include "game/player/sleep.h"
#include "game/spawning/ant_controller.h"
#include "game/spawning/bot_controller.h"
#include "game/spawning/confine_bot.h"
#include "game/ui/dead_screen.h"
#include "game/ui/win_screen.h"

namespace wh {

bool Autopilot::Requested = false;
bool Autopilot::QuitAtEnd = false;
Autopilot::Outcome Autopilot::Result = Autopilot::Outcome::Playing;

namespace {

constexpr float kReach = 2.6f;         // from the reach sensor's centre (a unit ahead of the animal)
constexpr float kThreatRange = 16;     // units: an attacker this close is a danger
constexpr float kProbeSeconds = 0.1f;  // between looks ahead for obstacles
constexpr float kProbeLength = 3.5f;   // units looked ahead
constexpr float kPressSeconds = 0.3f;  // between presses of a button
constexpr float kReviveSeconds = 10;   // real seconds the death panel may take to bring the animal back
constexpr float kCountry = 170;        // units from the centre along x and z: the country inside its edge
constexpr float kEdgeBerth = 12;       // units: a flight this close to the edge runs along it, not into it

const char* AimName(int aim) {
  static const char* const names[] = {"nothing",
                                      "fleeing",
                                      "going to drink",
                                      "going to eat",
                                      "going to sleep",
                                      "hunting",
                                      "fetching something to carry",
                                      "walking to the task",
                                      "holding on",
                                      "looking round",
                                      "resting",
                                      "taming"};
  return names[aim];
}

bool Has(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool KeyMatches(const NPCBehaviour& npc, const std::string& key) {
  return key.empty() || key == "all" || Has(npc.task_key, key);
}

float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

void Autopilot::Describe(TypeBuilder<Autopilot>& t) {
  t.Field("toggle_key", &Autopilot::toggle_key)
      .Field("radar_range", &Autopilot::radar_range)
      .Field("hunger_low", &Autopilot::hunger_low)
      .Field("energy_low", &Autopilot::energy_low)
      .Field("flee_health", &Autopilot::flee_health)
      .Field("scan_per_frame", &Autopilot::scan_per_frame)
      .Runtime("active", &Autopilot::active_);
}

void Autopilot::OnStart() {
  player_ = PlayerController::Instance();
  level_ = MainConroller::Instance();
  Remember();
  stuck_check_ = GetEngine().GetTime().time + 2;
  Result = Outcome::Playing;  // each level's run has its own end, also when one process plays several
  if (Requested) SetActive(true);
}

void Autopilot::SetActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  Log::Info("autoplay: {}", on ? "on" : "off");
  if (!on) {
    FeedStick({0, 0});
    ReleaseKeys();
    aim_ = last_logged_ = Aim::None;
  }
}

void Autopilot::Remember() {
  for (Food* food : GetEngine().FindComponents<Food>(true)) {
    if (auto* npc = dynamic_cast<NPCBehaviour*>(food)) {
      // Food placed in the level to be carried (the spawners' creatures are pooled elsewhere).
      if (npc->isEat && npc->isWearable) items_.emplace_back(npc);
      continue;
    }
    const FoodType type = food->TypeOfFood();
    const bool water = type == FoodType::WaterSingle || type == FoodType::WaterEndless;
    (water ? water_ : plants_).emplace_back(food);
  }
  for (Sleep* nest : GetEngine().FindComponents<Sleep>(true)) nests_.emplace_back(&nest->GetObject());
  // Only this level's: the other levels' holders stay switched off.
  for (ConfineBot* sleeper : GetEngine().FindComponents<ConfineBot>()) {
    if (auto* npc = sleeper->GetObject().GetComponent<NPCBehaviour>()) placed_.push_back({sleeper, npc});
  }
  for (Ally* animal : GetEngine().FindComponents<Ally>(true)) {
    if (!animal->child_flag) herd_.emplace_back(animal);
  }
  herd_joined_.assign(herd_.size(), 0);
  // What stands still and blocks the way: solid colliders without a body of their own, off the ground.
  for (Collider* collider : GetEngine().FindComponents<Collider>()) {
    const Object& object = collider->GetObject();
    if (collider->is_trigger || !collider->Enabled() || object.Layer() == Layers::kGround) continue;
    if (collider->AttachedRigidbody() || object.GetComponent<Rigidbody>()) continue;
    const Aabb bounds = collider->Bounds();
    obstacles_.Add({bounds.min.x, bounds.min.z}, {bounds.max.x, bounds.max.z});
  }
  obstacles_.Build();
}

void Autopilot::OnFrame() {
  Input& input = GetEngine().GetInput();
  if (!toggle_key.empty() && input.GetKeyDown(toggle_key)) SetActive(!active_);
  if (held_key_) {
    Queue(InputEvent{.kind = InputEvent::Kind::Key, .text = held_key_, .down = false});
    held_key_ = nullptr;
  }
  if (!active_ || !player_ || !level_) return;
  if (Concluded() || Panels()) return;
  ReadJob();
  Look();
  Decide();
  if (aim_ != last_logged_ || aim_npc_.Get() != logged_npc_.Get()) {
    last_logged_ = aim_;
    logged_npc_ = aim_npc_;
    const PlayerStats& stats = player_->Stats();
    Log::Info("autoplay: {}{}{} (health {}, hunger {}, energy {})", AimName(static_cast<int>(aim_)),
              aim_npc_ ? ": " : "", aim_npc_ ? aim_npc_->GetObject().Name() : std::string(),
              stats[StatType::health], stats[StatType::hunger], stats[StatType::energy]);
  }
  Act();
}

bool Autopilot::Concluded() {
  const Time& time = GetEngine().GetTime();
  if (won_) return true;  // in a window the panel's buttons are the player's to press
  if (level_->win_screen && level_->win_screen->GetObject().ActiveInHierarchy()) {
    FeedStick({0, 0});
    won_ = true;
    Result = Outcome::Won;
    Log::Info("autoplay: level {} won after {:.1f} s of game time", StaticData::MissionLevel, time.time);
    if (QuitAtEnd) GetEngine().Quit();
    return true;
  }
  const bool dead = level_->dead_screen && level_->dead_screen->ActiveInHierarchy();
  if (!dead) {
    dead_since_ = -1;
    revive_asked_ = false;
    return false;
  }
  FeedStick({0, 0});
  if (dead_since_ < 0) dead_since_ = time.unscaled_time;
  // The death panel's revive button, as a player would press it; it works when the host shows the video.
  auto* screen = level_->dead_screen->GetComponent<DeadScreen>();
  if (!revive_asked_ && screen && screen->replatButton) {
    revive_asked_ = true;
    Click(&screen->replatButton->GetObject());
  }
  if (time.unscaled_time - dead_since_ > kReviveSeconds && Result == Outcome::Playing) {
    Result = Outcome::Died;
    Log::Error("autoplay: the animal died on level {} after {:.1f} s of game time and was not revived",
               StaticData::MissionLevel, time.time);
    if (QuitAtEnd) GetEngine().Quit();
  }
  return true;
}

bool Autopilot::Panels() {
  // The quest offer: taken in free play when no quest runs, turned down otherwise.
  if (TaskGiverWindows* offer = level_->task_giver_windows.Get();
      offer && offer->GetObject().ActiveInHierarchy()) {
    FeedStick({0, 0});
    ReadJob();
    const bool take = StaticData::MissionLevel == 0 && !job_.action;
    Button* button = take ? offer->AcceptQuest.Get() : nullptr;
    if (!take && !offer->Cancels.empty()) button = offer->Cancels.front().Get();
    if (button) Click(&button->GetObject());
    return true;
  }
  WinScreen* quest_won = level_->win_screen_quest.Get();
  if (quest_won && quest_won->GetObject().ActiveInHierarchy()) {
    FeedStick({0, 0});
    if (StaticData::MissionLevel == 0 && Result == Outcome::Playing) {
      Result = Outcome::Won;
      Log::Info("autoplay: free play's quest done after {:.1f} s of game time", GetEngine().GetTime().time);
      if (QuitAtEnd) GetEngine().Quit();
      return true;
    }
    // Once its reward has been counted up, on with the level.
    if (Button* next = quest_won->GetObject().GetComponentInChildren<Button>()) Click(&next->GetObject());
    return true;
  }
  return false;
}

void Autopilot::Click(Object* control) {
  const float time = GetEngine().GetTime().unscaled_time;
  if (!control || time < next_press_) return;
  next_press_ = time + kPressSeconds;
  Queue(InputEvent{.kind = InputEvent::Kind::Click, .text = PathOf(*control)});
}

float Autopilot::Bite(const NPCBehaviour& npc) {
  return static_cast<float>(npc.damage) / std::max(npc.attack_cd, 0.3f);
}

bool Autopilot::Beatable(const NPCBehaviour& npc) const {
  const int damage = std::max(StaticData::GetStatValue(StatType::damage), 1);
  const int hits = (npc.HP() + damage - 1) / damage;
  // The herd strikes beside the animal and shortens the fight.
  const float own = static_cast<float>(damage) / std::max(player_->attack_cd, 0.3f);
  const float fight_seconds = static_cast<float>(npc.HP()) / (own + HerdBite(npc)) + 1;
  // Whatever else is biting goes on biting during the fight.
  const float others =
      npc.State() == NPCBehaviour::States::Agressive ? std::max(danger_ - Bite(npc), 0.0f) : danger_;
  const float taken = fight_seconds * (Bite(npc) + others);
  return taken < static_cast<float>(player_->Stats()[StatType::health]) * 0.75f &&
         player_->Stats()[StatType::energy] >= 5 * hits;
}

float Autopilot::HerdBite(const NPCBehaviour& npc) const {
  float bite = 0;
  for (size_t i = 0; i < herd_.size(); ++i) {
    const Ally* animal = herd_[i].Get();
    if (!animal || !animal->ally || !animal->GetObject().ActiveInHierarchy() ||
        Flat(animal->GetTransform().Position(), player_->position()) >= 15) {
      continue;
    }
    // One still at an earlier fight stays on that enemy, dead or not, as long as the fighting goes on.
    const bool ours = &npc == fight_.Get() && herd_joined_[i];
    if (!animal->AttackingEnemy() || ours) {
      bite += static_cast<float>(animal->damage) / std::max(animal->attack_cd, 0.3f);
    }
  }
  return bite;
}

void Autopilot::TakeOn(NPCBehaviour* npc) {
  if (fight_.Get() == npc) return;
  fight_ = npc;
  // Those free now turn on what the animal bites first: this one.
  for (size_t i = 0; i < herd_.size(); ++i) herd_joined_[i] = herd_[i] && !herd_[i]->AttackingEnemy();
}

Ally* Autopilot::Straggler() const {
  // Well behind, but not so far that it has lost the animal (held up somewhere): that one is not waited for.
  for (const Ref<Ally>& animal : herd_) {
    if (!animal || !animal->ally || !animal->GetObject().ActiveInHierarchy()) continue;
    const float behind = Flat(animal->GetTransform().Position(), player_->position());
    if (behind > 18 && behind < 30) return animal.Get();
  }
  return nullptr;
}

bool Autopilot::Tame() {
  if (!StaticData::ally_info.AllyAllowed()) return false;
  // The strongest that is still wild; a person picks the one that hits hardest.
  Ally* best = nullptr;
  for (const Ref<Ally>& animal : herd_) {
    if (!animal || !animal->GetObject().ActiveInHierarchy()) continue;
    if (animal->ally) return false;  // a herd already: on with the task
    if (!best || animal->damage > best->damage) best = animal.Get();
  }
  if (!best || Flat(best->GetTransform().Position(), player_->position()) > 150) return false;
  aim_ = Aim::Tame;
  aim_point_ = best->GetTransform().Position();
  return true;
}

bool Autopilot::Outruns(const NPCBehaviour& npc) const { return npc.dash_speed < player_->base_speed; }

bool Autopilot::Takeable(const NPCBehaviour& npc) const {
  if (Beatable(npc)) return true;
  // A round only from a healthy start, against it alone: the rest break off before it is lost.
  const float others =
      npc.State() == NPCBehaviour::States::Agressive ? std::max(danger_ - Bite(npc), 0.0f) : danger_;
  return Outruns(npc) && Share(0) >= 0.85f && others < 1 && player_->Stats()[StatType::energy] >= 40;
}

bool Autopilot::Fighting() const {
  const NPCBehaviour* foe = fight_.Get();
  return foe && !healing_ && !foe->Dead() && foe->GetObject().ActiveInHierarchy();
}

void Autopilot::Look() {
  CreatureSpawner* spawners[2] = {level_->spawn_controller.Get(), level_->spawnAnt.Get()};
  const size_t first = spawners[0] ? spawners[0]->SpawnedNodes().size() : 0;
  const size_t spawned = first + (spawners[1] ? spawners[1]->SpawnedNodes().size() : 0);
  const size_t total = spawned + placed_.size();
  const glm::vec3 me = player_->position();
  const glm::vec3 reach_centre = me + player_->trans().Forward();
  auto closer = [](Sighting& best, NPCBehaviour* npc, float distance) {
    if (!best.npc || distance < best.distance) best = Sighting{npc, distance};
  };
  for (int n = 0; n < scan_per_frame && total > 0; ++n) {
    if (scan_next_ >= total) {
      scan_next_ = 0;
      danger_ = scan_danger_;
      scan_danger_ = 0;
      danger_centre_ =
          scan_danger_centre_.w > 0 ? glm::vec3(scan_danger_centre_) / scan_danger_centre_.w : me;
      scan_danger_centre_ = glm::vec4(0);
      lure_ = scan_lure_;
      scan_lure_ = Sighting{};
      prey_ = scan_prey_, threat_ = scan_threat_, attacker_ = scan_attacker_, task_target_ = scan_task_,
      corpse_ = scan_corpse_, bystander_ = scan_bystander_, wary_ = scan_wary_, biter_ = scan_biter_;
      scan_prey_ = scan_threat_ = scan_attacker_ = scan_task_ = scan_corpse_ = scan_bystander_ = scan_wary_ =
          scan_biter_ = Sighting{};
      if (n > 0) break;  // a look round per frame at most
    }
    const size_t i = scan_next_++;
    NPCBehaviour* npc = nullptr;
    if (i < spawned) {
      CreatureSpawner* spawner = i < first ? spawners[0] : spawners[1];
      const auto& nodes = spawner->SpawnedNodes();
      const size_t index = i < first ? i : i - first;
      if (index >= nodes.size()) continue;
      npc = nodes[index]->NPC();
    } else if (const Placed& placed = placed_[i - spawned]; placed.sleeper && placed.sleeper->init) {
      npc = placed.npc.Get();  // asleep it is no more than scenery
    }
    if (!npc || !npc->GetObject().ActiveInHierarchy() || npc->isGrap) continue;
    const float distance = Flat(npc->position(), me);
    if (distance > radar_range) continue;
    if (npc->Dead()) {
      if (npc->isWearable && npc->enable_to_eat && !GivenUp(npc)) closer(scan_corpse_, npc, distance);
      continue;
    }
    if (npc->isEat) continue;
    const bool attacking = npc->State() == NPCBehaviour::States::Agressive;
    if (attacking && distance < 8) scan_danger_ += Bite(*npc);
    if (attacking && npc->damage > 0 && distance < 6 && !Outruns(*npc)) closer(scan_biter_, npc, distance);
    if ((attacking || npc->agressive) && distance < kThreatRange) {
      // Where the biters stand, weighted by their bite and nearness: what a flight runs away from.
      const float weight = (Bite(*npc) + 1) / (distance + 1);
      scan_danger_centre_ += glm::vec4(npc->position() * weight, weight);
    }
    // The one it fights stays its fight while it can be won at once or walked away from.
    const bool ours = npc == fight_.Get();
    if (!ours) closer(scan_bystander_, npc, Flat(npc->position(), reach_centre));
    // One that attacks whatever comes near, and not yet the animal: walked round, not into.
    if (!ours && npc->agressive && !attacking) {
      const float provoked = std::sqrt(std::max(npc->distanceAgressive, 0.0f));
      if (distance < provoked + 5) closer(scan_wary_, npc, distance - provoked);
    }
    const bool beatable = Beatable(*npc) || (ours && Outruns(*npc));
    // A strong one is taken on in rounds only for the task: any other is kept away from.
    const bool for_task = job_.key && KeyMatches(*npc, *job_.key);
    const bool takeable = beatable || (for_task && Takeable(*npc));
    if (!takeable && npc->damage > 0) {
      // One that attacks, or one that would if the animal came any closer: keep away from it.
      // One too fast to get away from once it attacks gets a wider berth.
      const float berth = Outruns(*npc) ? 6.0f : 12.0f;
      const float provoked = npc->agressive ? std::sqrt(std::max(npc->distanceAgressive, 0.0f)) + berth : 0;
      if ((attacking && distance < kThreatRange) || distance < provoked) closer(scan_threat_, npc, distance);
    } else if (attacking && distance < 6) {
      closer(scan_attacker_, npc, distance);
    }
    // The weak, the wounded and the harmless first, and none that runs faster than the animal: a little
    // further off is better than a long or biting fight or a chase.
    const float cost = static_cast<float>(npc->HP()) * 0.1f + (npc->agressive ? 15.0f : 0.0f) + Bite(*npc) +
                       (npc->coward && !Outruns(*npc) ? 20.0f : 0.0f);
    if (beatable) closer(scan_prey_, npc, distance + cost);
    if (for_task && takeable) {
      const bool in_zone = !job_.zone || Flat(npc->position(), job_.place) < job_.radius;
      if (in_zone) {
        closer(scan_task_, npc, distance + static_cast<float>(npc->HP()) * 0.1f);
      } else {
        closer(scan_lure_, npc, distance);
      }
    }
  }
}

float Autopilot::Share(int stat) const {
  const auto type = static_cast<StatType>(stat);
  const int max = player_->Stats().GetMaxValue(type);
  return max > 0 ? static_cast<float>(player_->Stats()[type]) / static_cast<float>(max) : 1;
}

bool Autopilot::Carrying(bool* eaten) const {
  NPCBehaviour* carried = player_->grabing ? player_->Grab.Get() : nullptr;
  if (!carried || !carried->isGrap) return false;
  if (eaten) *eaten = carried->isEat;
  return true;
}

bool Autopilot::GivenUp(const NPCBehaviour* corpse) const {
  return std::any_of(unreachable_.begin(), unreachable_.end(),
                     [corpse](const Ref<NPCBehaviour>& out) { return out.Get() == corpse; });
}

bool Autopilot::AttackReady() const {
  const Button* button = player_->attack_button ? player_->attack_button->button.Get() : nullptr;
  return !button || button->interactable;
}

bool Autopilot::ButtonShown(const Object* button) const { return button && button->ActiveInHierarchy(); }

bool Autopilot::EatButtonOffers(bool water) const {
  // The one button eats or drinks, whichever is in reach; its look tells which.
  const ImageWidget* button = player_->btn_eat_image.Get();
  return button && ButtonShown(&button->GetObject()) &&
         button->sprite == (water ? player_->drink_spr : player_->eat_spr);
}

Food* Autopilot::NearestFood(bool water) const {
  const glm::vec3 me = player_->position();
  Food* best = nullptr;
  float best_distance = 0;
  for (const Ref<Food>& food : water ? water_ : plants_) {
    if (!food || !food->enable_to_eat || !food->GetObject().ActiveInHierarchy()) continue;
    // Endless water also wakes an exhausted animal: worth a longer walk.
    float distance = Flat(food->GetTransform().Position(), me);
    if (food->TypeOfFood() == FoodType::WaterEndless || food->TypeOfFood() == FoodType::FoodEndless) {
      distance *= 0.6f;
    }
    if (!best || distance < best_distance) best = food.Get(), best_distance = distance;
  }
  return best;
}

Object* Autopilot::NearestNest() const {
  Object* best = nullptr;
  float best_distance = 0;
  for (const Ref<Object>& nest : nests_) {
    if (!nest || !nest->ActiveInHierarchy()) continue;
    const float distance = Flat(nest->GetTransform().Position(), player_->position());
    if (!best || distance < best_distance) best = nest.Get(), best_distance = distance;
  }
  return best;
}

void Autopilot::Decide() {
  aim_npc_ = nullptr;
  then_ = AfterKill::Leave;
  // What died or went since the last look round is no longer there to hunt or flee.
  for (Sighting* living : {&prey_, &threat_, &attacker_, &task_target_, &lure_, &biter_}) {
    if (living->npc && (living->npc->Dead() || !living->npc->GetObject().ActiveInHierarchy())) *living = {};
  }
  if (corpse_.npc &&
      (corpse_.npc->isGrap || !corpse_.npc->enable_to_eat || !corpse_.npc->GetObject().ActiveInHierarchy())) {
    corpse_ = {};
  }
  Choose();
  if (aim_ == Aim::Hunt && aim_npc_ && !aim_npc_->Dead()) TakeOn(aim_npc_.Get());
  // A corpse it walks to without getting a bite for a long while lies where it cannot be reached.
  const float time = GetEngine().GetTime().time;
  const int hunger = player_->Stats()[StatType::hunger];
  if (aim_ != Aim::Eat || !aim_npc_ || aim_npc_.Get() != eating_.Get() || hunger > eating_hunger_) {
    eating_ = aim_ == Aim::Eat ? aim_npc_ : nullptr;
    eating_since_ = time;
    eating_hunger_ = hunger;
  } else if (time - eating_since_ > 15) {
    unreachable_[unreachable_next_] = eating_;
    unreachable_next_ = (unreachable_next_ + 1) % unreachable_.size();
    corpse_ = {};
  }
}

void Autopilot::Choose() {
  if (Survive()) return;
  if (job_.action) {
    WorkAt(job_);
    return;
  }
  // Free play without a quest: to the quest giver, who offers one.
  if (level_->quest_controller && level_->quest_controller->QuestGiver &&
      level_->quest_controller->QuestGiver->ActiveInHierarchy()) {
    aim_ = Aim::Walk;
    aim_point_ = level_->quest_controller->QuestGiver->GetTransform().Position();
    aim_arrive_ = 0;
    return;
  }
  if (prey_.npc) {
    aim_ = Aim::Hunt;
    aim_npc_ = prey_.npc;
    then_ = Share(1) < 0.8f ? AfterKill::Eat : AfterKill::Leave;
    return;
  }
  aim_ = Aim::Wander;
}

void Autopilot::ReadJob() {
  job_ = Job{};
  if (StaticData::MissionLevel != 0) {
    const TaskController* tasks = level_->task_controller.Get();
    if (!tasks || !tasks->HasTask()) return;
    const Task& task = tasks->Current_task();
    job_ = Job{task.action_req, &task.task_key_value.task_key,
               task.ZoneReq(),  tasks->GetTransform().Position(),
               task.radius,     tasks->correct_zone};
    return;
  }
  // Free play: the quest the arrow follows (the first one running).
  const TaskGiverController* quests = level_->quest_controller.Get();
  if (!quests) return;
  for (const Ref<QuestControll>& running : quests->ActiveQuestsList) {
    if (!running || running->isComleted) continue;
    const Quest& quest = running->CurrentQuest;
    job_ = Job{quest.action_req, &quest.quest_key_value.quest_key,
               quest.ZoneReq(),  running->GetTransform().Position(),
               quest.radius,     running->Correct_zone};
    return;
  }
}

bool Autopilot::Survive() {
  const float health = Share(0), hunger = Share(1), energy = Share(2);
  const glm::vec3 me = player_->position();
  NPCBehaviour* foe = fight_.Get();
  if (foe &&
      (foe->Dead() || !foe->GetObject().ActiveInHierarchy() || Flat(foe->position(), me) > radar_range)) {
    fight_ = nullptr;
    foe = nullptr;
  }
  // A strong one it can walk away from is fought in rounds: break off while three more bites cannot kill
  // (turning to go takes a bite or two, and another may join in).
  const auto health_points = static_cast<float>(player_->Stats()[StatType::health]);
  if (foe && !healing_ && Outruns(*foe) && !Beatable(*foe) &&
      health_points < 3.0f * static_cast<float>(foe->damage) + 5) {
    healing_ = true;
  }
  // One worn down so far that it now dies before it can win is finished rather than left to heal too.
  if (healing_ && foe && Beatable(*foe)) healing_ = false;
  if (healing_ && foe && foe->State() == NPCBehaviour::States::Agressive &&
      Flat(foe->position(), me) < foe->calm_down_distance + 3) {
    aim_ = Aim::Flee;
    aim_npc_ = foe;
    aim_point_ = foe->position();
    return true;
  }
  // Bitten by one too fast to get away from, or about to be: fighting back is the better chance, and to
  // the end.
  NPCBehaviour* fast = biter_.npc.Get();
  // Except one the task counts, on its way to the task's place behind the animal: fought there.
  if (fast && job_.zone && !job_.inside && job_.action != TaskAction::KillThemAll && job_.key &&
      KeyMatches(*fast, *job_.key) && Share(0) > 0.4f) {
    fast = nullptr;
  }
  if (!fast && threat_.npc && threat_.distance < 10 && !Outruns(*threat_.npc) &&
      threat_.npc->State() == NPCBehaviour::States::Agressive) {
    fast = threat_.npc.Get();
  }
  if (fast) {
    const bool on_with_it = Fighting() && !Outruns(*foe) && foe->State() == NPCBehaviour::States::Agressive;
    aim_ = Aim::Hunt;
    aim_npc_ = on_with_it ? foe : fast;
    return true;
  }
  if (threat_.npc) {
    aim_ = Aim::Flee;
    aim_npc_ = threat_.npc;
    aim_point_ = danger_centre_;
    flee_until_ = GetEngine().GetTime().time + 3;
    return true;
  }
  if (aim_ == Aim::Flee && GetEngine().GetTime().time < flee_until_) {
    // Keep going a while once out of its range, or the next look round walks straight back in.
    aim_npc_ = logged_npc_;
    return true;
  }
  // One lured to the task's place is fought there, not on the way.
  const bool lured =
      attacker_.npc && job_.zone && !job_.inside && job_.key && KeyMatches(*attacker_.npc.Get(), *job_.key);
  if (attacker_.npc && !Carrying() && !lured) {
    // An attacker it can beat, close by: fight back rather than be bitten from behind, and on with the
    // fight already begun rather than turn from one biter to the next.
    const bool on_with_it =
        Fighting() && foe->State() == NPCBehaviour::States::Agressive && Flat(foe->position(), me) < 6;
    aim_ = Aim::Hunt;
    aim_npc_ = on_with_it ? foe : attacker_.npc.Get();
    then_ = hunger < 0.8f ? AfterKill::Eat : AfterKill::Leave;
    return true;
  }
  bool eaten = false;
  const bool carrying = Carrying(&eaten);
  const bool exhausted = player_->Stats()[StatType::energy] <= 20;
  // Keep on until the bar is well up, so the animal does not walk off after a single bite.
  const bool thirsty =
      energy < energy_low || exhausted || ((aim_ == Aim::Drink || aim_ == Aim::Sleep) && energy < 0.9f);
  const bool hungry = hunger < hunger_low || (aim_ == Aim::Eat && hunger < 0.9f);
  if (carrying && !exhausted && hunger > 0.1f) return false;
  if (thirsty) {
    // A drink or a sleep, whichever is nearer: both give the energy back.
    Food* water = NearestFood(true);
    Object* nest = NearestNest();
    if (nest &&
        (!water || Flat(nest->GetTransform().Position(), me) < Flat(water->GetTransform().Position(), me))) {
      aim_ = Aim::Sleep;
      aim_point_ = nest->GetTransform().Position();
      return true;
    }
    if (water) {
      aim_ = Aim::Drink;
      aim_point_ = water->GetTransform().Position();
      return true;
    }
  }
  if (hungry) {
    if (corpse_.npc && corpse_.distance < 15) {
      aim_ = Aim::Eat;
      aim_npc_ = corpse_.npc;
      aim_point_ = corpse_.npc->position();
      return true;
    }
    if (Food* food = NearestFood(false);
        food && Flat(food->GetTransform().Position(), player_->position()) < 40) {
      aim_ = Aim::Eat;
      aim_point_ = food->GetTransform().Position();
      return true;
    }
    // Hunger costs health more slowly than it comes back: with a task to do, a hunt for food only
    // when the stomach is all but empty.
    if (prey_.npc && (!job_.action || hunger < 0.1f)) {
      aim_ = Aim::Hunt;
      aim_npc_ = prey_.npc;
      then_ = AfterKill::Eat;
      return true;
    }
  }
  // Hurt after a fight of a task to kill some of one kind, with its kill at its feet: a meal heals at once,
  // and the next of the task's fights starts from a full bar. A mass kill has no time for it, and in a fight
  // for the herd the pack does not wait.
  const bool killing = job_.action == TaskAction::Kill;
  if (health < 0.8f && killing && corpse_.npc && corpse_.distance < 10) {
    aim_ = Aim::Eat;
    aim_npc_ = corpse_.npc;
    aim_point_ = corpse_.npc->position();
    return true;
  }
  // Badly hurt, or healing for the next round: a plant heals with every bite; without one, a rest at the
  // nest while health comes back.
  if (healing_ && health >= 0.9f) healing_ = false;
  if (!carrying && (healing_ || health < flee_health || (aim_ == Aim::Rest && health < 0.8f))) {
    Rest();
    return true;
  }
  return false;
}

void Autopilot::Rest() {
  aim_ = Aim::Rest;
  if (Food* food = NearestFood(false)) {
    aim_point_ = food->GetTransform().Position();
  } else if (Object* nest = NearestNest()) {
    aim_point_ = nest->GetTransform().Position();
  } else {
    aim_point_ = player_->position();
  }
}

void Autopilot::WorkAt(const Job& job) {
  const glm::vec3 zone = job.place;
  auto walk_to_zone = [&] {
    aim_ = Aim::Walk;
    aim_point_ = zone;
    aim_arrive_ = 0;
  };
  bool eaten = false;
  const bool carrying = Carrying(&eaten);
  switch (*job.action) {
    case TaskAction::Reach:
    case TaskAction::Take:
      walk_to_zone();
      return;
    case TaskAction::Bring:
    case TaskAction::Grap:
      if (carrying && (*job.action == TaskAction::Bring || !eaten)) {
        walk_to_zone();
      } else {
        GetCarrying(false);
      }
      return;
    case TaskAction::GrapEat:
      if (carrying && eaten) {
        walk_to_zone();
      } else {
        GetCarrying(true);
      }
      return;
    case TaskAction::TimeGrap:
      if (carrying) {
        aim_ = Aim::Hold;
      } else if (Share(1) < 0.8f && !corpse_.npc) {
        aim_ = Aim::Eat;  // a long hold starts on a full stomach
        if (Food* food = NearestFood(false)) aim_point_ = food->GetTransform().Position();
      } else {
        GetCarrying(false);
      }
      return;
    case TaskAction::Sleep:
      if (Object* nest = NearestNest()) {
        aim_ = Aim::Sleep;
        aim_point_ = nest->GetTransform().Position();
      }
      return;
    case TaskAction::Eat:
      if (corpse_.npc && KeyMatches(*corpse_.npc, *job.key)) {
        aim_ = Aim::Eat;
        aim_npc_ = corpse_.npc;
        aim_point_ = corpse_.npc->position();
        return;
      }
      HuntFor(true, job);
      return;
    case TaskAction::Kill:
    case TaskAction::Save:
    case TaskAction::KillThemAll:
      if (carrying) {
        Press("G");  // nothing to carry here, and a full mouth cannot bite
        aim_ = Aim::Hold;
        return;
      }
      // A herd for a hunt of one kind (the strong ones); against the clock of a mass kill no time for it.
      if (*job.action != TaskAction::KillThemAll && Tame()) return;
      if (job.zone && *job.action != TaskAction::KillThemAll && !task_target_.npc) {
        // None of them in the place: one bitten outside chases the animal in, where its death counts.
        // Only one it beats outright, close to the place, and not a coward it outruns: a strong one bites
        // all the way in, a long way back leads through whatever else lives out there, and a bitten coward
        // runs off, so the chase leads away from the place.
        NPCBehaviour* lure = lure_.npc.Get();
        if (lure && (!Beatable(*lure) || (lure->coward && Outruns(*lure)) ||
                     Flat(lure->position(), job.place) > job.radius + 30))
          lure = nullptr;
        if (lure && lure->State() != NPCBehaviour::States::Agressive) {
          aim_ = Aim::Hunt;
          aim_npc_ = lure;
          return;
        }
        if (lure && job.inside && lure_.distance < 5) {
          aim_ = Aim::Hunt;
          aim_npc_ = lure;
          return;
        }
        walk_to_zone();
        return;
      }
      if (job.zone && !job.inside && *job.action != TaskAction::KillThemAll) {
        walk_to_zone();
        return;
      }
      HuntFor(false, job);
      return;
  }
}

void Autopilot::HuntFor(bool eat, const Job& job) {
  NPCBehaviour* target = task_target_.npc.Get();
  if (!target && *job.action == TaskAction::KillThemAll) target = prey_.npc.Get();
  // A meal of the task's kind counts wherever it is eaten (the progress shows it), also outside its place.
  if (!target && eat) target = lure_.npc.Get();
  // The one already fought, as long as it is one the task counts (and where it counts).
  NPCBehaviour* foe = fight_.Get();
  const bool counts =
      *job.action == TaskAction::KillThemAll ||
      (foe && KeyMatches(*foe, *job.key) && (!job.zone || Flat(foe->position(), job.place) < job.radius));
  if (Fighting() && counts) target = foe;
  if (target) {
    aim_ = Aim::Hunt;
    aim_npc_ = target;
    then_ = eat ? AfterKill::Eat : AfterKill::Leave;
    return;
  }
  // Nothing of the kind in sight: look round the task's place, or the country.
  if (job.zone) {
    const float time = GetEngine().GetTime().time;
    if (time > wander_until_ || Flat(wander_point_, player_->position()) < 2) {
      const float angle = random_.Range(0.0f, 6.2831853f);
      const float radius = random_.Range(0.0f, job.radius * 0.8f);
      wander_point_ = job.place + glm::vec3(std::sin(angle) * radius, 0, std::cos(angle) * radius);
      wander_until_ = time + 8;
    }
    aim_ = Aim::Wander;
    return;
  }
  aim_ = Aim::Wander;
}

void Autopilot::GetCarrying(bool eaten) {
  if (Carrying()) {
    Press("G");  // the wrong thing in the mouth: put it down
    return;
  }
  if (eaten) {
    NPCBehaviour* best = nullptr;
    for (const Ref<NPCBehaviour>& item : items_) {
      if (item && item->GetObject().ActiveInHierarchy() && item->enable_to_eat &&
          (!best ||
           Flat(item->position(), player_->position()) < Flat(best->position(), player_->position()))) {
        best = item.Get();
      }
    }
    if (best) {
      aim_ = Aim::Grab;
      aim_npc_ = best;
      then_ = AfterKill::Carry;
      return;
    }
    aim_ = Aim::Wander;
    return;
  }
  if (corpse_.npc) {
    aim_ = Aim::Grab;
    aim_npc_ = corpse_.npc;
    then_ = AfterKill::Carry;
    return;
  }
  if (prey_.npc) {
    aim_ = Aim::Hunt;
    aim_npc_ = prey_.npc;
    then_ = AfterKill::Carry;
    return;
  }
  aim_ = Aim::Wander;
}

void Autopilot::Act() {
  const float time = GetEngine().GetTime().time;
  const glm::vec3 me = player_->position();
  const glm::vec3 reach_centre = me + player_->trans().Forward();
  NPCBehaviour* npc = aim_npc_.Get();
  switch (aim_) {
    case Aim::None:
    case Aim::Hold:
      FeedStick({0, 0});
      return;
    case Aim::Flee:
      Steer(aim_point_, 0, true);
      return;
    case Aim::Drink:
    case Aim::Eat:
    case Aim::Rest: {
      const glm::vec3 target = npc ? npc->position() : aim_point_;
      if (EatButtonOffers(aim_ == Aim::Drink)) {
        FeedStick({0, 0});
        Press("E");
        return;
      }
      // The button comes with walking up to food: at it without the button, step back and come again.
      if (time < back_off_until_) {
        FeedStick({0, -1});
        return;
      }
      if (Flat(target, me) < 1.5f) back_off_until_ = time + 1;
      Steer(target, 0.3f, false);
      return;
    }
    case Aim::Sleep:
      if (level_->sleepButton && ButtonShown(&level_->sleepButton->GetObject())) {
        FeedStick({0, 0});
        Press("Z");
        return;
      }
      Steer(aim_point_, 0, false);
      return;
    case Aim::Hunt:
    case Aim::Grab: {
      if (!npc) return;
      const glm::vec3 target = npc->position();
      const float gap = Flat(target, reach_centre);
      const float turn = std::abs(TurnDegrees(player_->trans().Forward(), target - me));
      if (npc->Dead() || aim_ == Aim::Grab) {
        if (then_ == AfterKill::Eat && EatButtonOffers(false)) {
          FeedStick({0, 0});
          Press("E");
          return;
        }
        if (then_ == AfterKill::Carry && gap < kReach - 0.4f) {
          FeedStick({0, 0});
          Press("G");
          return;
        }
        if (then_ == AfterKill::Leave) {
          FeedStick({0, 0});
          return;
        }
        Steer(target, 0.2f, false);
        return;
      }
      // A bite lands on whichever creature came into reach last: none with a peaceful biter beside the prey,
      // which would turn on the animal. It steps back, and the prey, or the biter, moves on.
      const NPCBehaviour* beside = bystander_.npc.Get();
      if (beside && beside != npc && bystander_.distance < kReach + 0.5f && !beside->Dead() &&
          beside->damage > 0 && beside->State() != NPCBehaviour::States::Agressive &&
          npc->State() != NPCBehaviour::States::Agressive) {
        FeedStick({0, -1});
        return;
      }
      if (npc->State() == NPCBehaviour::States::Panic && !Outruns(*npc) && gap > kReach) {
        // A runner faster than the animal: a chase only keeps it running. Watch it until it calms down.
        FeedStick(StickTowards(player_->trans().Forward(), target - me, 0, 1));
        return;
      }
      if (gap < kReach && turn >= 50) {
        // Pressed against its flank, where the body cannot swing round: back off while turning to it.
        FeedStick({TurnDegrees(player_->trans().Forward(), target - me) > 0 ? 1.0f : -1.0f, -0.6f});
        return;
      }
      if (gap < kReach) {
        FeedStick(StickTowards(player_->trans().Forward(), target - me, 0, 1));  // keep facing it
        // Pressed the moment the button's cool-down runs out, as its fill shows: a press into the cool-down
        // is lost and holds up the next.
        if (AttackReady()) Press("J");
        return;
      }
      Steer(target, 0.8f, false);
      return;
    }
    case Aim::Tame: {
      const ImageWidget* button = player_->btn_ally_image.Get();
      if (button && ButtonShown(&button->GetObject()) && button->sprite == player_->ally_spr) {
        FeedStick({0, 0});
        Press("R");
        return;
      }
      Steer(aim_point_, 0.5f, false);
      return;
    }
    case Aim::Walk:
      // The herd walks slower: slow down for one left behind (not stop: one held up behind a rock would
      // hold the animal for good).
      Steer(aim_point_, aim_arrive_, false, Straggler() ? 0.5f : 1.0f);
      return;
    case Aim::Wander:
      if (time > wander_until_ || Flat(wander_point_, me) < 2) {
        const float angle = random_.Range(0.0f, 6.2831853f);
        wander_point_ = me + glm::vec3(std::sin(angle), 0, std::cos(angle)) * random_.Range(15.0f, 35.0f);
        // Within the country, short of the edge the animal cannot cross.
        wander_point_ = glm::clamp(wander_point_, glm::vec3(-kCountry), glm::vec3(kCountry));
        wander_until_ = time + 12;
      }
      Steer(wander_point_, 1, false);
      return;
  }
}

void Autopilot::Steer(const glm::vec3& target, float arrive, bool away, float pace) {
  const float time = GetEngine().GetTime().time;
  const glm::vec3 me = player_->position();
  const glm::vec3 facing = player_->trans().Forward();
  glm::vec3 heading = away ? me - target : target - me;
  heading.y = 0;
  if (away) heading = KeptInside(me, heading, kCountry - kEdgeBerth);
  const float distance = away ? 100 : Flat(target, me);
  if (distance <= arrive) {
    FeedStick({0, 0});
    return;
  }
  // Stuck against something for a while: back off turning, then try again.
  if (time >= stuck_check_) {
    if (Flat(stuck_from_, me) < 0.8f && stick_.y > 0.3f) {
      unstick_until_ = time + 1.2f;
      unstick_turn_ = -unstick_turn_;
    }
    stuck_from_ = me;
    stuck_check_ = time + 2;
  }
  if (time < unstick_until_) {
    FeedStick({unstick_turn_, -1});
    return;
  }
  if (time >= next_probe_) {
    next_probe_ = time + kProbeSeconds;
    const glm::vec3 around = AroundObstacles(me, heading);
    if (around != heading) {
      detour_ = around;
      detour_until_ = time + 0.6f;
    }
  }
  if (time < detour_until_) heading = detour_;
  // Round one that would attack on sight, unless it is what the animal walks to.
  NPCBehaviour* wary = wary_.npc.Get();
  if (!away && wary && wary != aim_npc_.Get() && !wary->Dead() && wary_.distance < 5 &&
      Flat(wary->position(), target) > 3) {
    glm::vec3 off = me - wary->position();
    off.y = 0;
    const float length = glm::length(off);
    if (length > 1e-3f && glm::length(heading) > 1e-3f) {
      heading = glm::normalize(heading) + off / length * (5 - wary_.distance) * 0.4f;
    }
  }
  const glm::vec2 stick = StickTowards(facing, heading, distance, arrive);
  FeedStick({stick.x, std::min(stick.y, pace)});
}

glm::vec3 Autopilot::AroundObstacles(const glm::vec3& position, const glm::vec3& heading) {
  if (glm::dot(heading, heading) < 1e-6f) return heading;
  const glm::vec2 from(position.x, position.z);
  const glm::vec3 ahead = glm::normalize(heading);
  auto clear = [&](const glm::vec3& direction) {
    return !obstacles_.Blocked(from, from + glm::vec2(direction.x, direction.z) * kProbeLength);
  };
  if (clear(ahead)) return heading;
  // The nearest free direction to either side, trying the side the last detour took first.
  const float first_side = glm::dot(glm::cross(ahead, detour_), glm::vec3(0, 1, 0)) > 0 ? 1.0f : -1.0f;
  for (float degrees : {30.0f, 60.0f, 90.0f, 120.0f, 150.0f}) {
    for (float side : {first_side, -first_side}) {
      const float a = glm::radians(degrees * side);
      const glm::vec3 turned(ahead.x * std::cos(a) + ahead.z * std::sin(a), 0,
                             -ahead.x * std::sin(a) + ahead.z * std::cos(a));
      if (clear(turned)) return turned;
    }
  }
  return -ahead;
}

void Autopilot::Press(const char* key) {
  const float time = GetEngine().GetTime().unscaled_time;
  if (time < next_press_ || held_key_) return;
  next_press_ = time + kPressSeconds;
  Queue(InputEvent{.kind = InputEvent::Kind::Key, .text = key, .down = true});
  held_key_ = key;
}

void Autopilot::Queue(InputEvent event) {
  // Fewer than one event a frame comes from it; a full queue (no frame ran to deliver it) drops the rest.
  if (pending_count_ < pending_.size()) pending_[pending_count_++] = std::move(event);
}

void Autopilot::DeliverInput() {
  UiSystem* ui = GetEngine().GetSystem<UiSystem>();
  for (size_t i = 0; i < pending_count_; ++i) {
    if (ui) FeedInputEvent(pending_[i], GetEngine().GetInput(), *ui);
  }
  pending_count_ = 0;
}

void Autopilot::ReleaseKeys() {
  if (!held_key_) return;
  Queue(InputEvent{.kind = InputEvent::Kind::Key, .text = held_key_, .down = false});
  held_key_ = nullptr;
}

void Autopilot::FeedStick(glm::vec2 axes) {
  // In steps of a twentieth: a stick held steady is not fed (nor recorded) again every frame.
  axes = glm::round(axes * 20.0f) / 20.0f;
  if (axes == stick_) return;
  stick_ = axes;
  Queue(InputEvent{.kind = InputEvent::Kind::Stick, .axes = axes});
}

}  // namespace wh
