// Reads animator controller files (format: docs/animation.md). A file that cannot be used throws LoadError
// with a message naming the file and the element at fault.
#pragma once

#include <filesystem>
#include <string>

#include "engine/animation/animator_controller.h"

namespace wh {

AnimatorController LoadAnimatorController(const std::filesystem::path& file);
// `file` only names the source in messages. State behaviour names must already be registered.
AnimatorController ParseAnimatorController(const Json& data, const std::string& file);

}  // namespace wh
