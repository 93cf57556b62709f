/*
 * Describes a light's fields to the type registry and keeps the component in the active light list
 * between activation and deactivation.
 */
#include "engine/render/light_component.h"

#include "engine/core/type_registry.h"
#include "engine/render/active_list.h"

namespace wh {

void LightComponent::Describe(TypeBuilder<LightComponent>& t) {
  t.Field("light_type", &LightComponent::light_type)
      .Field("color", &LightComponent::color)
      .Field("intensity", &LightComponent::intensity)
      .Field("range", &LightComponent::range);
}

// Covers a light destroyed while still active. After a normal deactivation this is a second
// Remove, so Remove must accept a light that is not listed.
LightComponent::~LightComponent() { ActiveList<LightComponent>::Remove(this); }
void LightComponent::OnActivate() { ActiveList<LightComponent>::Add(this); }
void LightComponent::OnDeactivate() { ActiveList<LightComponent>::Remove(this); }

}  // namespace wh
