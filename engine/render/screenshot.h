// Writes what the renderer last drew to a PNG file: the `--screenshot` option and the automation
// console's screenshot command both end here.
#pragma once

#include <string>

#include "engine/render/renderer.h"

namespace wh {

// Call after EndFrame and before the window presents. False (with a logged error) when nothing could be
// read (a headless renderer) or the file could not be written.
bool SaveScreenshot(Renderer& renderer, const std::string& path);

}  // namespace wh
