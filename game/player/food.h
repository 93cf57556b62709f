// A food or water source the player can eat or drink from; every creature is one too (its corpse).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "game/core/stat_value_pair.h"
#include "game/core/types.h"
#include "game/player/interractable.h"

namespace wh {

class Food : public Component, public IInterractable {
 public:
  Event<Food*> OnEat;                 // eaten or drunk (Eated, Drink)
  std::vector<StatValuePair> values;  // what one serving gives
  InterractableType obj_interractable_type = InterractableType::Food;
  FoodType type_of_food = FoodType::FoodSingle;
  std::vector<std::string> task_key;  // how missions, quests and achievements recognise this object
  bool enable_to_eat = true;          // may be eaten now; a living creature clears it
  // A single serving that was eaten comes back after this many seconds; 0 never.
  float regrow_time = 0;

  static void Describe(TypeBuilder<Food>& t);

  // A floating text with the serving's energy, then OnEat.
  virtual void Drink();
  // A floating text with the serving's health and hunger, then OnEat.
  virtual void Eated();
  // A single serving eaten: the source disappears (its pictures and colliders, so it also leaves the reach
  // of whoever ate it) and, with a regrow time, comes back after it.
  void UseUp();
  InterractableType interractale_type() const override { return obj_interractable_type; }
  Component* GetMB() override { return this; }
  FoodType TypeOfFood() const { return type_of_food; }

 private:
  // The amount of the last pair of `stat` in `values`, 0 without one.
  int LastValueOf(StatType stat) const;
  void ShowGain(const std::string& text);
  void SetAvailable(bool available);
  Routine cr_Regrow();
};

}  // namespace wh
