/*
 * Keeps one set of options for the whole process; each set replaces all of it.
 */
#include "engine/automation/launch_options.h"

namespace wh {
namespace {

LaunchOptions& Stored() {
  static LaunchOptions options;
  return options;
}

}  // namespace

const LaunchOptions& GetLaunchOptions() { return Stored(); }
void SetLaunchOptions(const LaunchOptions& options) { Stored() = options; }

}  // namespace wh
