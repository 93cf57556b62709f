/*
 * Runs a timed absence: Use starts a routine that switches the barrel off, waits, and switches it
 * back on through the same method.
 */
#include "game/player/water_barrel.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/render/model_renderer.h"

namespace wh {

void water_barrel::Describe(TypeBuilder<water_barrel>& t) {
  t.Field("time", &water_barrel::time).Bind("Use", &water_barrel::Use);
}

void water_barrel::Use() { StartRoutine("wait", wait()); }

Routine water_barrel::wait() {
  SetAvailable(false);
  co_await WaitSeconds{static_cast<float>(time)};
  SetAvailable(true);
}

void water_barrel::SetAvailable(bool available) {
  Object& object = GetObject();
  if (auto* mesh = object.GetComponent<ModelRenderer>()) mesh->SetEnabled(available);
  if (auto* collider = object.GetComponent<Collider>()) collider->SetEnabled(available);
  // Changes together with the collider, so a test for the water tag fails while the barrel is used
  // up.
  object.SetTag(available ? "water" : "Untagged");
}

}  // namespace wh
