/*
 * Drives the panel around a spin and turns its result into a popup. InitSpin opens the panel,
 * ActivateSpin locks the close control and starts the wheel, and SpinWheel calls back
 * SpinCompleted and then AddMoney once it has stopped. SpinCompleted takes the prize from
 * RewardSpinScript, so the number must be stored there first. SetReward only displays the result;
 * the gold is credited by AddMoney, which then refreshes the text.
 */
#include "game/menu/reward_spin_ui_handler.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/core/static_data.h"
#include "game/menu/reward_spin_script.h"
#include "game/menu/spin_wheel.h"

namespace wh {

void RewardSpinUIHandler::Describe(TypeBuilder<RewardSpinUIHandler>& t) {
  t.Field("spinWheelBtn", &RewardSpinUIHandler::spinWheelBtn)
      .Field("moneyText", &RewardSpinUIHandler::moneyText)
      .Field("spinBtn", &RewardSpinUIHandler::spinBtn)
      .Field("panel", &RewardSpinUIHandler::panel)
      .Field("popupWin", &RewardSpinUIHandler::popupWin)
      .Field("popupLose", &RewardSpinUIHandler::popupLose)
      .Field("textTitle", &RewardSpinUIHandler::textTitle)
      .Field("textCount", &RewardSpinUIHandler::textCount)
      .Field("formatTitle", &RewardSpinUIHandler::formatTitle)
      .Field("soundCoins", &RewardSpinUIHandler::soundCoins)
      .Field("closeButton", &RewardSpinUIHandler::closeButton)
      .Runtime("spined", &RewardSpinUIHandler::spined)
      .Bind("InitSpin", &RewardSpinUIHandler::InitSpin)
      .Bind("ActivateSpin", &RewardSpinUIHandler::ActivateSpin)
      .Bind("OnCloseClick", &RewardSpinUIHandler::OnCloseClick);
}

namespace {

// The scene's format text with {0} = `count`; a text that is not a valid format shows as it stands.
std::string FormatTitle(const std::string& format, int count) {
  // The format is known only at run time, so a bad one throws here instead of failing to compile.
  // With "You won {0}" and 50 the title reads "You won 50".
  try {
    return fmt::format(fmt::runtime(format), count);
  } catch (const fmt::format_error& e) {
    Log::Info("reward wheel title \"{}\" is not a format: {}", format, e.what());
    return format;
  }
}

}  // namespace

RewardSpinUIHandler* RewardSpinUIHandler::instance() {
  if (!instance_) instance_ = Engine::Current().FindComponent<RewardSpinUIHandler>(true);
  return instance_.Get();
}

void RewardSpinUIHandler::OnActivate() {
  instance_ = this;
  Init();
}

void RewardSpinUIHandler::OnDeactivate() {
  StopAllRoutines();
  if (RewardSpinScript* script = RewardSpinScript::instance()) script->StopAllRoutines();
}

void RewardSpinUIHandler::Init() {
  ShowGold();
  if (!spinBtn) return;
  // Removed first, so that each activation leaves one listener of each.
  if (spinWheelBtn) {
    spinWheelBtn->onClick.RemoveListener(this, &RewardSpinUIHandler::InitSpin);
    spinWheelBtn->onClick.AddListener(this, &RewardSpinUIHandler::InitSpin);
  }
  spinBtn->onClick.RemoveListener(this, &RewardSpinUIHandler::OnClickSpin);
  spinBtn->onClick.AddListener(this, &RewardSpinUIHandler::OnClickSpin);
}

void RewardSpinUIHandler::InitSpin() {
  if (panel) panel->SetActive(true);
  // Clears the number left by the previous spin; SpinWheel::RewardPlayer writes the new one when
  // the wheel stops.
  if (RewardSpinScript* script = RewardSpinScript::instance()) script->itemNumber = 0;
}

void RewardSpinUIHandler::OnClickSpin() {
  if (spinBtn) spinBtn->interactable = false;
}

void RewardSpinUIHandler::ActivateSpin() {
  Log::Info("Spinn");
  // Closing stays blocked until SpinCompleted, so that the close control can't hide the panel in
  // mid-spin.
  if (closeButton) closeButton->interactable = false;
  if (SpinWheel* wheel = SpinWheel::instance()) wheel->StartSpin();
  spined = true;
}

void RewardSpinUIHandler::SetActive(bool active) {
  if (active) {
    if (panel) panel->SetActive(true);
    return;
  }
  // One call closes one layer. With a popup up, the first call hides the popup and leaves the
  // panel; the second finds none and hides the panel.
  const bool popup_shown = (popupWin && popupWin->ActiveSelf()) || (popupLose && popupLose->ActiveSelf());
  if (popup_shown) {
    if (popupWin) popupWin->SetActive(false);
    if (popupLose) popupLose->SetActive(false);
  } else if (panel) {
    panel->SetActive(false);
  }
}

void RewardSpinUIHandler::SpinCompleted() {
  spined = false;
  if (closeButton) closeButton->interactable = true;
  if (RewardSpinScript* script = RewardSpinScript::instance())
    SetReward(script->itemNumber, script->rewardCount());
}

void RewardSpinUIHandler::SetReward(int idItem, int count) {
  // A prize of 0 gold is a losing field: the lose popup replaces the win popup, and title, count
  // and coin sound are left alone.
  if (count == 0) {
    if (popupWin) popupWin->SetActive(false);
    if (popupLose) popupLose->SetActive(true);
    return;
  }
  RewardSpinScript* script = RewardSpinScript::instance();
  const int prizes = script ? static_cast<int>(script->spinWheelSetup.rewardsList.size()) : 0;
  // With 8 prizes, ids 1 to 7 take the second title; id 0, or an id outside the table, takes the
  // first. Without a script the prize count is 0, so the first is used as well.
  const std::string& format = idItem > 0 && idItem < prizes ? formatTitle[1] : formatTitle[0];
  if (textTitle) textTitle->text = FormatTitle(format, count);
  if (textCount) textCount->text = std::to_string(count);
  if (popupWin) popupWin->SetActive(true);
  if (popupLose) popupLose->SetActive(false);
  if (soundCoins) soundCoins->Play();
}

void RewardSpinUIHandler::AddMoney(int count) {
  if (RewardSpinScript* script = RewardSpinScript::instance()) script->AddMoney(count);
  // Refreshed after the credit, since the text is read from GoldCurrent.
  ShowGold();
}

void RewardSpinUIHandler::ShowGold() {
  if (moneyText) moneyText->text = std::to_string(StaticData::GoldCurrent);
}

}  // namespace wh
