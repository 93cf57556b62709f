// Turns the downloaded banner picture into pixels for the UI, refusing what is too large before decoding
// it: the bytes are capped by the download, the dimensions are read from the header first, and the
// result is scaled down to fit the sprite atlas.
#pragma once

#include <memory>
#include <string_view>

#include "engine/ui/ui_picture.h"

namespace wh {

inline constexpr size_t kMaxBannerBytes = 1 << 20;
inline constexpr int kMaxBannerSide = 2048;                    // either side, before decoding
inline constexpr int kBannerWidth = 320, kBannerHeight = 160;  // the largest it is kept at

// The picture (PNG, JPEG, ...) in `bytes`, scaled down to fit kBannerWidth x kBannerHeight; none (with a
// log line) for too many bytes, too large a size, or anything that does not decode.
std::shared_ptr<const UiPicture> DecodeBanner(std::string_view bytes);

}  // namespace wh
