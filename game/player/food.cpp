/*
 * Shows what a serving gives and takes a used source out of play until it regrows. Drink and Eated
 * put up a floating text and then raise OnEat, leaving enable_to_eat as it is. UseUp is a separate
 * call that hides the source through SetAvailable and, if regrow_time is above 0, starts the
 * routine that brings it back.
 */
#include "game/player/food.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/render/model_renderer.h"
#include "game/core/mono_pull.h"
#include "game/ui/in_game_popup.h"

namespace wh {

void Food::Describe(TypeBuilder<Food>& t) {
  t.Field("values", &Food::values)
      .Field("obj_interractable_type", &Food::obj_interractable_type)
      .Field("type_of_food", &Food::type_of_food)
      .Field("task_key", &Food::task_key)
      .Field("enable_to_eat", &Food::enable_to_eat)
      .Field("regrow_time", &Food::regrow_time)
      .Bind("Drink", &Food::Drink)
      .Bind("Eated", &Food::Eated);
}

void Food::Drink() {
  ShowGain(fmt::format("Water +{0} \n ", LastValueOf(StatType::energy)));
  OnEat.Raise(this);
}

void Food::Eated() {
  ShowGain(
      fmt::format("生命值 +{0} \n 食物 +{1}", LastValueOf(StatType::health), LastValueOf(StatType::hunger)));
  OnEat.Raise(this);
}

void Food::UseUp() {
  SetAvailable(false);
  if (regrow_time > 0) StartRoutine("cr_Regrow", cr_Regrow());
}

Routine Food::cr_Regrow() {
  co_await WaitSeconds{regrow_time};
  SetAvailable(true);
  Log::Info("{} grew back", GetObject().Name());
}

// Flag, renderers and colliders change together; the object itself is not deactivated here.
void Food::SetAvailable(bool available) {
  enable_to_eat = available;
  for (ModelRenderer* mesh : GetObject().GetComponentsInChildren<ModelRenderer>())
    mesh->SetEnabled(available);
  for (Collider* collider : GetObject().GetComponentsInChildren<Collider>()) collider->SetEnabled(available);
}

// The last matching pair wins and amounts are not added up: with health 5, hunger 10, health 8,
// asking for health gives 8.
int Food::LastValueOf(StatType stat) const {
  int amount = 0;
  for (const StatValuePair& pair : values) {
    if (pair.type == stat) amount = pair.value;
  }
  return amount;
}

// Without a pool or a popup from it the text is skipped, and the callers still raise OnEat.
void Food::ShowGain(const std::string& text) {
  if (!MonoPull::Instance) return;
  Object* popup = MonoPull::Instance->Pop("Popup");
  if (!popup) return;
  if (auto* floating = popup->GetComponent<InGamePopup>()) {
    floating->Show(GetTransform().Position() + glm::vec3(0, 3, 0), glm::vec4(1.0f), text, 1);
  }
}

}  // namespace wh
