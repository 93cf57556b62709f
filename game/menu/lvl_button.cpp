/*
 * Ties a button to a level number and, on a press, either records that level in
 * StaticData::MissionLevel and loads the game scene or leaves the menu as it is.
 */
#include "game/menu/lvl_button.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"
#include "game/bridge/ad_manager.h"
#include "game/core/loading.h"
#include "game/core/static_data.h"
#include "game/menu/video_levels.h"

namespace wh {

void LvlButton::Describe(TypeBuilder<LvlButton>& t) {
  t.Runtime("lvlText", &LvlButton::lvlText).Runtime("lvl", &LvlButton::lvl).Runtime("btn", &LvlButton::btn);
}

// Call it once per button: each call adds another listener, and EntryCheck would then run more
// than once per press.
void LvlButton::Set(int level) {
  lvl = level;
  btn = GetObject().GetComponent<Button>();
  lvlText = GetObject().GetComponentInChildren<TextWidget>(true);
  GetObject().SetName(std::to_string(level));
  if (lvlText) lvlText->text = std::to_string(level);
  // The listener lives on this button's own object, so it cannot outlive this component.
  if (btn) btn->onClick.AddListener(this, &LvlButton::EntryCheck);
}

void LvlButton::EntryCheck() {
  // With a highest level of 5, levels 1 to 5 start here and 6 needs its video.
  if (StaticData::HigestLevel >= lvl) {
    Log::Info("yiguoguan");
    StaticData::MissionLevel = lvl;
    ADManager::instance().ShowPause();
    Loading::LoadLevel("game");
  } else if (IsVideoLevel(lvl)) {
    StaticData::MissionLevel = lvl;
    Loading::LoadLevel("game");
  } else {
    Log::Info("nonono");
  }
}

}  // namespace wh
