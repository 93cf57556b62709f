// RGBA8 pictures in memory, read from and written to PNG files (sprites, screenshots).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wh {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, top row first

  const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Decodes a PNG (any channel count becomes RGBA). Empty when the file is missing or not an image.
std::optional<Image> LoadPng(const std::string& path);
// Writes `image` as PNG, creating missing parent folders. False on failure.
bool WritePng(const std::string& path, const Image& image);

}  // namespace wh
