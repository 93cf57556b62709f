#include "game/allies/neutral_to_ally.h"

#include "engine/physics/sphere_collider.h"

namespace wh {

void neutralToAlly::OnTriggerExit(Collider& other) {
  const Object& o = other.GetObject();
  if ((o.CompareTag("neutral") || o.CompareTag("ally") || o.CompareTag("misGiver")) && btnGetAlly) {
    btnGetAlly->SetActive(false);
  }
}

void neutralToAlly::OnFrame() {
  auto* sphere = GetObject().GetComponent<SphereCollider>();
  if (sphere && !sphere->Enabled()) sphere->SetEnabled(true);
}

}  // namespace wh
