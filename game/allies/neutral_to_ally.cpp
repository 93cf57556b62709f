/*
 * Hides the `btnGetAlly` object when something tagged neutral, ally or misGiver leaves the
 * trigger, and switches the object's own sphere collider back on in any frame that finds it
 * disabled.
 */
#include "game/allies/neutral_to_ally.h"

#include "engine/core/type_registry.h"

namespace wh {

void neutralToAlly::Describe(TypeBuilder<neutralToAlly>& t) {
  t.Field("btnGetAlly", &neutralToAlly::btnGetAlly);
}

void neutralToAlly::OnTriggerExit(Collider& other) {
  const Object& o = other.GetObject();
  if ((o.CompareTag("neutral") || o.CompareTag("ally") || o.CompareTag("misGiver")) && btnGetAlly) {
    btnGetAlly->SetActive(false);
  }
}

void neutralToAlly::OnCreate() { sphere_ = GetObject().GetComponent<SphereCollider>(); }

void neutralToAlly::OnFrame() {
  if (sphere_ && !sphere_->Enabled()) sphere_->SetEnabled(true);
}

}  // namespace wh
