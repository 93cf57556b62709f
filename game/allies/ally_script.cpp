/*
 * Pushes this object's rigidbody back with the reversed contact impulse when it hits something
 * tagged "ally"; contacts without an object are ignored.
 */
#include "game/allies/ally_script.h"

#include "engine/core/object.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace wh {

void allyScript::OnCollisionEnter(const Collision& collision) {
  if (!collision.object || !collision.object->CompareTag("ally")) return;
  if (auto* body = GetObject().GetComponent<Rigidbody>()) body->AddForce(-collision.impulse);
}

}  // namespace wh
