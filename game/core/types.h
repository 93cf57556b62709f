// The game's shared enumerations, with the names scene data uses for them.
#pragma once

#include <utility>

#include "engine/core/describe.h"

namespace wh {

// The player's six stats; upgrade levels, live values and food values are all kept per stat.
enum class StatType { health = 0, hunger = 1, energy = 2, damage = 3, armor = 4, regenHp = 5 };

// The creature kinds.
enum class NPCType {
  Zebra = 0,
  Elephant = 1,
  Lion = 2,
  Crocodile = 3,
  Wolf = 4,
  Snake = 5,
  Mouse = 6,
  Boar = 7,
  Rhinoceros = 8,
  Hippo = 9,
  Human = 10,
};

// What a mission level asks of the player.
enum class TaskAction {
  Eat = 0,
  Kill = 1,
  Reach = 2,
  Bring = 3,
  Save = 4,
  Take = 5,
  KillThemAll = 6,
  TimeGrap = 7,
  Sleep = 8,
  Grap = 9,
  GrapEat = 10,
};

// What the player's reach sensor can find.
enum class InterractableType { Food = 0, Enemy = 1, Ally = 2, Material = 3 };

// Water and food sources: single ones are used up, endless ones stay.
enum class FoodType { WaterSingle = 0, WaterEndless = 1, FoodSingle = 2, FoodEndless = 3 };

// What an achievement counts.
enum class AchievementType {
  Kill = 0,
  Eat = 1,
  PassQuest = 2,
  Dead = 3,
  UpLevel = 4,
  Find = 5,
  Grap = 6,
  TimeGrap = 7
};

// The six stats in the order the game's tables list them.
inline constexpr StatType kAllStats[] = {StatType::health, StatType::hunger, StatType::energy,
                                         StatType::damage, StatType::armor,  StatType::regenHp};

template <>
struct EnumNames<StatType> {
  static constexpr std::pair<StatType, const char*> values[] = {
      {StatType::health, "health"}, {StatType::hunger, "hunger"}, {StatType::energy, "energy"},
      {StatType::damage, "damage"}, {StatType::armor, "armor"},   {StatType::regenHp, "regenHp"},
  };
};

template <>
struct EnumNames<NPCType> {
  static constexpr std::pair<NPCType, const char*> values[] = {
      {NPCType::Zebra, "Zebra"},         {NPCType::Elephant, "Elephant"}, {NPCType::Lion, "Lion"},
      {NPCType::Crocodile, "Crocodile"}, {NPCType::Wolf, "Wolf"},         {NPCType::Snake, "Snake"},
      {NPCType::Mouse, "Mouse"},         {NPCType::Boar, "Boar"},         {NPCType::Rhinoceros, "Rhinoceros"},
      {NPCType::Hippo, "Hippo"},         {NPCType::Human, "Human"},
  };
};

template <>
struct EnumNames<TaskAction> {
  static constexpr std::pair<TaskAction, const char*> values[] = {
      {TaskAction::Eat, "Eat"},
      {TaskAction::Kill, "Kill"},
      {TaskAction::Reach, "Reach"},
      {TaskAction::Bring, "Bring"},
      {TaskAction::Save, "Save"},
      {TaskAction::Take, "Take"},
      {TaskAction::KillThemAll, "KillThemAll"},
      {TaskAction::TimeGrap, "TimeGrap"},
      {TaskAction::Sleep, "Sleep"},
      {TaskAction::Grap, "Grap"},
      {TaskAction::GrapEat, "GrapEat"},
  };
};

template <>
struct EnumNames<InterractableType> {
  static constexpr std::pair<InterractableType, const char*> values[] = {
      {InterractableType::Food, "Food"},
      {InterractableType::Enemy, "Enemy"},
      {InterractableType::Ally, "Ally"},
      {InterractableType::Material, "Material"},
  };
};

template <>
struct EnumNames<FoodType> {
  static constexpr std::pair<FoodType, const char*> values[] = {
      {FoodType::WaterSingle, "WaterSingle"},
      {FoodType::WaterEndless, "WaterEndless"},
      {FoodType::FoodSingle, "FoodSingle"},
      {FoodType::FoodEndless, "FoodEndless"},
  };
};

template <>
struct EnumNames<AchievementType> {
  static constexpr std::pair<AchievementType, const char*> values[] = {
      {AchievementType::Kill, "Kill"},           {AchievementType::Eat, "Eat"},
      {AchievementType::PassQuest, "PassQuest"}, {AchievementType::Dead, "Dead"},
      {AchievementType::UpLevel, "UpLevel"},     {AchievementType::Find, "Find"},
      {AchievementType::Grap, "Grap"},           {AchievementType::TimeGrap, "TimeGrap"},
  };
};

}  // namespace wh
