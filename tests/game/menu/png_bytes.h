// A PNG made in memory, for the tests of downloaded pictures.
#pragma once

#include <stb/stb_image_write.h>

#include <string>
#include <vector>

namespace wh::testing {

// A PNG of `width` x `height` pixels of one grey.
inline std::string Png(int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 150);
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<size_t>(size));
      },
      &out, width, height, 4, pixels.data(), width * 4);
  return out;
}

}  // namespace wh::testing
