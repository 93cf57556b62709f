// The advertising bridge's operations for scene controls. The bridge's object is made at run time, so a
// control's binding cannot name it; it names this component instead, which forwards to the bridge.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/bridge/ad_manager.h"

namespace wh {

class AdControls : public Component {
 public:
  static void Describe(TypeBuilder<AdControls>& t);

  void ShowCtrl() { ADManager::instance().ShowCtrl(); }
  void CleanPackageData() { ADManager::instance().CleanPackageData(); }
  void ExitGame() { ADManager::instance().ExitGame(); }
};

}  // namespace wh
