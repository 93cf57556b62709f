/*
 * Decodes a downloaded picture in stages, each of which can end with a log line and a null result:
 * byte count, header dimensions, full decode. What passes is copied into a new RGBA picture,
 * shrunk when it exceeds the banner box.
 */
#include "game/menu/banner_picture.h"

#include <stb/stb_image.h>

#include <algorithm>

#include "engine/core/log.h"

namespace wh {

std::shared_ptr<const UiPicture> DecodeBanner(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxBannerBytes) {
    Log::Info("cross promotion: a banner picture of {} bytes is refused", bytes.size());
    return nullptr;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  // The byte cap above keeps the size well within an int.
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // Only the header is read here, so an oversized picture is refused before memory for its pixels
  // is needed; at 2048 x 2048 that would be 16 MiB.
  if (!stbi_info_from_memory(data, length, &width, &height, &channels) || width <= 0 || height <= 0 ||
      width > kMaxBannerSide || height > kMaxBannerSide) {
    Log::Info("cross promotion: the banner picture is not a picture of at most {0}x{0} ({1}x{2})",
              kMaxBannerSide, width, height);
    return nullptr;
  }
  // The 4 asks for RGBA whatever the file holds, which the copy below relies on; channels still
  // receives the file's own count.
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(data, length, &width, &height, &channels, 4), stbi_image_free);
  if (!pixels) {
    Log::Info("cross promotion: the banner picture does not decode: {}", stbi_failure_reason());
    return nullptr;
  }
  // Nearest-pixel scaling down to fit the box; a banner is shown small.
  const float scale = std::min({1.0f, static_cast<float>(kBannerWidth) / static_cast<float>(width),
                                static_cast<float>(kBannerHeight) / static_cast<float>(height)});
  auto picture = std::make_shared<UiPicture>();
  // A 640 x 640 picture gets scale 0.25 and becomes 160 x 160. A 2048 x 1 strip would round down
  // to height 0, so each side is kept at 1 or more.
  picture->width = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
  picture->height = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
  picture->rgba.resize(static_cast<size_t>(picture->width) * picture->height * 4);
  for (int y = 0; y < picture->height; ++y) {
    // At scale 0.25 row 3 reads source row 12; the clamp keeps float rounding from going past the
    // last row.
    const int sy = std::min(height - 1, static_cast<int>(static_cast<float>(y) / scale));
    for (int x = 0; x < picture->width; ++x) {
      const int sx = std::min(width - 1, static_cast<int>(static_cast<float>(x) / scale));
      std::copy_n(pixels.get() + (static_cast<size_t>(sy) * width + sx) * 4, 4,
                  picture->rgba.begin() + (static_cast<ptrdiff_t>(y) * picture->width + x) * 4);
    }
  }
  return picture;
}

}  // namespace wh
