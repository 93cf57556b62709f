/*
 * Turns each contact call into one info line, the receiving object's path before the other's, with
 * log_stay read afresh at every stay call.
 */
#include "engine/physics/contact_logger.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace wh {

void ContactLogger::Describe(TypeBuilder<ContactLogger>& t) { t.Field("log_stay", &ContactLogger::log_stay); }

void ContactLogger::OnTriggerEnter(Collider& other) {
  Log::Info("{} trigger enter {}", GetObject().Path(), other.GetObject().Path());
}

void ContactLogger::OnTriggerStay(Collider& other) {
  if (log_stay) Log::Info("{} trigger stay {}", GetObject().Path(), other.GetObject().Path());
}

void ContactLogger::OnTriggerExit(Collider& other) {
  Log::Info("{} trigger exit {}", GetObject().Path(), other.GetObject().Path());
}

void ContactLogger::OnCollisionEnter(const Collision& collision) {
  // Needs a non-null collision.object. Only the impulse's length is logged, not its direction: (3,
  // 0, 4) prints as 5.00.
  Log::Info("{} collision enter {} impulse {:.2f}", GetObject().Path(), collision.object->Path(),
            glm::length(collision.impulse));
}

}  // namespace wh
