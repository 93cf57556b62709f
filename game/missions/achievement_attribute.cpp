/*
 * Switches one achievement row between its three looks and pays its reward. AchievementController
 * fills in the title and CountMoney, calls Init and picks the state; a press on the button then
 * runs Claim. Claim writes the key that the controller reads at a later Init to show the row as
 * claimed.
 */
#include "game/missions/achievement_attribute.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"

namespace wh {

void AchievementAttribute::Describe(TypeBuilder<AchievementAttribute>& t) {
  t.Field("getButton", &AchievementAttribute::getButton)
      .Field("NameAchievement", &AchievementAttribute::NameAchievement)
      .Field("TextAchievement", &AchievementAttribute::TextAchievement)
      .Field("Progress", &AchievementAttribute::Progress)
      .Field("ImageReward", &AchievementAttribute::ImageReward)
      .Runtime("CountMoney", &AchievementAttribute::CountMoney);
}

namespace {

constexpr glm::vec4 kOpaqueWhite{1.0f};
constexpr int kClaimedPlace = 20;  // claimed rows sink below the others

}  // namespace

void AchievementAttribute::Init() {
  if (!getButton) return;
  // Cleared first, so that a repeated Init leaves one Claim listener and one press pays once.
  getButton->onClick.RemoveAllListeners();
  getButton->onClick.AddListener(this, &AchievementAttribute::Claim);
}

void AchievementAttribute::NoActive() {
  if (ImageReward) ImageReward->SetActive(false);
  if (!getButton) return;
  getButton->interactable = false;
  getButton->disabled_color = kOpaqueWhite;
}

void AchievementAttribute::Active() {
  GetObject().SetSiblingIndex(0);
  if (ImageReward) ImageReward->SetActive(false);
  if (!getButton) return;
  getButton->interactable = true;
  getButton->disabled_color = kOpaqueWhite;
}

void AchievementAttribute::GetReward() {
  if (ImageReward) ImageReward->SetActive(true);
  if (getButton) getButton->interactable = false;
  GetObject().SetSiblingIndex(kClaimedPlace);
}

void AchievementAttribute::Claim() {
  if (getButton) {
    const glm::vec4& c = getButton->disabled_color;
    Log::Info("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
    getButton->disabled_color = kOpaqueWhite;
  }
  Preferences& store = StaticData::Store();
  // The key must equal the controller's achievement name plus "bool". The controller copies that
  // name into this text, so changing the displayed title would break the match.
  store.SetInt((NameAchievement ? NameAchievement->text : std::string()) + "bool", 1);
  // Flushed before the gold is added, so an interruption between the two can't leave a paid reward
  // claimable again.
  store.Flush();
  StaticData::AddGold(CountMoney);
  MainConroller* level = MainConroller::Instance();
  if (level && level->gold) level->gold->text = std::to_string(StaticData::GoldCurrent);
  StaticData::Save();
  GetReward();
}

}  // namespace wh
