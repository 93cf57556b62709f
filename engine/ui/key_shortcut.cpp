/*
 * Asks the input each frame whether the key went down and, if so, clicks its own object through
 * the UI system; an empty key does nothing.
 */
#include "engine/ui/key_shortcut.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_system.h"

namespace wh {

void KeyShortcut::Describe(TypeBuilder<KeyShortcut>& t) { t.Field("key", &KeyShortcut::key); }

void KeyShortcut::OnFrame() {
  if (key.empty() || !GetEngine().GetInput().GetKeyDown(key)) return;
  if (UiSystem* ui = GetEngine().GetSystem<UiSystem>()) ui->Click(GetObject());
}

}  // namespace wh
