/*
 * Fills one stat's row from values its caller has worked out, skipping unset widgets.
 */
#include "game/ui/upgrade_item.h"

#include <string>

#include "engine/core/type_registry.h"

namespace wh {

void UpgradeItem::Describe(TypeBuilder<UpgradeItem>& t) {
  t.Field("slider", &UpgradeItem::slider)
      .Field("price_label", &UpgradeItem::price_label)
      .Field("button", &UpgradeItem::button)
      .Field("UpgradeText", &UpgradeItem::UpgradeText);
}

void UpgradeItem::SetValue(float percentage, int price, int value) {
  // Exact comparison works because the last level over itself divides to exactly 1; 10 of 11 stays
  // below it.
  const bool at_cap = percentage == 1.0f;
  if (button) button->SetActive(!at_cap);
  if (UpgradeText) UpgradeText->text = at_cap ? "最大值" : "+" + std::to_string(value);
  if (price_label) price_label->text = std::to_string(price);
  // Sets the position without raising the slider's change event.
  if (slider) slider->SetValueWithoutNotify(percentage);
}

}  // namespace wh
