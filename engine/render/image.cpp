/*
 * Moves pictures between PNG files and memory through the stb libraries, with four channels and
 * tightly packed rows in both directions.
 */
#include "engine/render/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <filesystem>

namespace wh {

std::optional<Image> LoadPng(const std::string& path) {
  int width = 0, height = 0, channels = 0;
  // The last argument forces four channels; `channels` still receives the file's own count and is
  // not used.
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (data == nullptr) return std::nullopt;
  Image image{width, height, std::vector<uint8_t>(data, data + static_cast<size_t>(width) * height * 4)};
  stbi_image_free(data);
  return image;
}

bool WritePng(const std::string& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // This code is not checked: if the folder cannot be made, the write below fails and reports it.
  std::error_code error;
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  // The stride is width * 4 bytes, so `pixels` must hold at least height such rows.
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) !=
         0;
}

}  // namespace wh
