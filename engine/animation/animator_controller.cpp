/*
 * Plain linear searches that compare whole names; the loader stores the index found in transitions
 * and conditions, and -1 means no match.
 */
#include "engine/animation/animator_controller.h"

namespace wh {

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace wh
