// A small component for trying physics out (the sandbox scene, the automation console): writes a log line for
// each trigger and collision call its object receives.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

// Lines: "<object path> trigger enter <other path>", "... trigger exit ...", "... trigger stay ..." (only
// with `log_stay`, as it comes every step) and "<object path> collision enter <other path> impulse <N*s>".
class ContactLogger : public Component {
 public:
  bool log_stay = false;

  static void Describe(TypeBuilder<ContactLogger>& t);
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace wh
