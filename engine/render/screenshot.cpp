/*
 * Reads back the renderer's last frame and writes it as a PNG, logging the outcome; when the read
 * fails, the file is not touched.
 */
#include "engine/render/screenshot.h"

#include "engine/core/log.h"

namespace wh {

bool SaveScreenshot(Renderer& renderer, const std::string& path) {
  std::optional<Image> image = renderer.Capture();
  if (!image) {
    Log::Error("screenshot {}: nothing was drawn to read (headless run?)", path);
    return false;
  }
  if (!WritePng(path, *image)) {
    Log::Error("screenshot {}: cannot write the file", path);
    return false;
  }
  Log::Info("screenshot written to {}", path);
  return true;
}

}  // namespace wh
