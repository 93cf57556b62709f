// A UI image (data type "Image"): a sprite by name, tinted, optionally filled only in part (bars,
// cool-down overlays). The renderer reads these fields; a sprite name it does not know draws plain colour.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_picture.h"

namespace wh {

enum class ImageFillMethod { None, Horizontal, Vertical, Radial };

template <>
struct EnumNames<ImageFillMethod> {
  static constexpr std::pair<ImageFillMethod, const char*> values[] = {
      {ImageFillMethod::None, "None"},
      {ImageFillMethod::Horizontal, "Horizontal"},
      {ImageFillMethod::Vertical, "Vertical"},
      {ImageFillMethod::Radial, "Radial"}};
};

class ImageWidget : public Graphic {
 public:
  std::string sprite;
  ImageFillMethod fill_method = ImageFillMethod::None;
  float fill_amount = 1.0f;  // 0..1 of the sprite shown; values outside are drawn clamped
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fill_origin = 0;
  bool fill_clockwise = true;  // Radial only
  // Set by code: shown instead of `sprite` while set. Not scene data.
  std::shared_ptr<const UiPicture> picture;

  static void Describe(TypeBuilder<ImageWidget>& t);
};

}  // namespace wh
