/*
 * Registers the forwarding calls by name, so that a scene control's binding can reach them.
 */
#include "game/bridge/ad_controls.h"

#include "engine/core/type_registry.h"

namespace wh {

void AdControls::Describe(TypeBuilder<AdControls>& t) {
  t.Bind("ShowCtrl", &AdControls::ShowCtrl)
      .Bind("CleanPackageData", &AdControls::CleanPackageData)
      .Bind("ExitGame", &AdControls::ExitGame);
}

}  // namespace wh
