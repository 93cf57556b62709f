#include "engine/ui/key_shortcut.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace wh {

void KeyShortcut::OnFrame() {
  if (key.empty() || !GetEngine().GetInput().GetKeyDown(key)) return;
  if (UiSystem* ui = GetEngine().GetSystem<UiSystem>()) ui->Click(GetObject());
}

}  // namespace wh
