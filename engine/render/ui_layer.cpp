/*
 * Walks the UI's draw list once per call and submits each image, text or dot cloud to the renderer
 * in list order. Sprite names and pictures are turned into atlas ids on first use and remembered,
 * with plain white standing in for what cannot be loaded.
 */
#include "engine/render/ui_layer.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/dot_cloud.h"
#include "engine/ui/image_widget.h"
#include "engine/ui/text_widget.h"

namespace wh {
namespace {

FillMethod ToFill(ImageFillMethod method) {
  switch (method) {
    case ImageFillMethod::None:
      return FillMethod::None;
    case ImageFillMethod::Horizontal:
      return FillMethod::Horizontal;
    case ImageFillMethod::Vertical:
      return FillMethod::Vertical;
    case ImageFillMethod::Radial:
      return FillMethod::Radial360;
  }
  return FillMethod::None;
}

// 0 is the start and 1 the centre; any other value counts as the end.
TextAlign ToAlign(int place) {
  return place == 0 ? TextAlign::Start : place == 1 ? TextAlign::Centre : TextAlign::End;
}

}  // namespace

// Looks in the cache, then the atlas, then on disk. An empty name means plain colour and is no
// error.
SpriteId UiLayer::Resolve(Renderer& renderer, const std::string& name) {
  if (name.empty()) return SpriteAtlas::kWhite;
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  SpriteId id = renderer.Sprites().Find(name);
  if (id < 0) id = renderer.Sprites().LoadFile(data_dir_ + "/" + name);
  if (id < 0) {
    Log::Error("UI sprite \"{}\" is neither a generated sprite nor a PNG under {}; drawn as plain colour",
               name, data_dir_);
    id = SpriteAtlas::kWhite;
  }
  // Failures are stored too, so a missing file is tried and logged once, not on every draw.
  sprites_.emplace(name, id);
  return id;
}

// The cache goes by id alone: a later picture with the same id shows the sprite already stored.
SpriteId UiLayer::Resolve(Renderer& renderer, const UiPicture& picture) {
  if (auto it = pictures_.find(picture.id); it != pictures_.end()) return it->second;
  SpriteId id = -1;
  // Four bytes per pixel, so 2x3 needs 24. A picture of any other length is not added and falls
  // back to white like one that finds no room.
  if (picture.width > 0 && picture.height > 0 &&
      picture.rgba.size() == static_cast<size_t>(picture.width) * picture.height * 4) {
    id = renderer.Sprites().Add("picture:" + std::to_string(picture.id),
                                Image{picture.width, picture.height, picture.rgba});
  }
  if (id < 0) {
    Log::Error("UI picture {}x{} does not fit the sprite atlas; drawn as plain colour", picture.width,
               picture.height);
    id = SpriteAtlas::kWhite;
  }
  pictures_.emplace(picture.id, id);
  return id;
}

void UiLayer::DrawScreen(Renderer& renderer, glm::ivec2 screen_size) {
  // Set before the draw list is requested, so that the list can match this screen size.
  ui_.SetScreenSize(glm::vec2(screen_size));
  for (const UiDrawItem& item : ui_.DrawList()) {
    ScreenRect rect{item.rect.position, item.rect.size, item.pivot, item.rotation_degrees};
    if (item.image) {
      const ImageWidget& image = *item.image;
      Fill fill{ToFill(image.fill_method), item.fill_amount, image.fill_origin, image.fill_clockwise};
      const SpriteId sprite =
          image.picture ? Resolve(renderer, *image.picture) : Resolve(renderer, image.sprite);
      renderer.SubmitUiImage({rect, sprite, item.color, fill, item.scale});
    } else if (item.text) {
      const TextWidget& text = *item.text;
      TextStyle style;
      // Font size and outline width are both multiplied by the item's scale: size 24 at scale 1.5
      // is drawn at 36 pixels.
      style.size_px = static_cast<float>(text.font_size) * item.scale;
      style.horizontal = ToAlign(HorizontalPlace(text.alignment));
      style.vertical = ToAlign(VerticalPlace(text.alignment));
      style.wrap = text.wrap;
      style.line_spacing = text.line_spacing;
      renderer.SubmitUiText(
          {rect, text.text, style, item.color, text.outline_color, text.outline_width * item.scale});
    } else if (item.dots) {
      DrawDots(renderer, item);
    }
  }
}

// Each dot is a quad of the one sprite, turned with the cloud about the cloud's pivot; all of them land in
// the same vertex stream as the rest of the screen.
void UiLayer::DrawDots(Renderer& renderer, const UiDrawItem& item) {
  const DotCloud& cloud = *item.dots;
  const SpriteId sprite = Resolve(renderer, cloud.sprite);
  const glm::vec2 pivot = item.rect.position + item.rect.size * item.pivot;
  const float angle = glm::radians(item.rotation_degrees), c = std::cos(angle), s = std::sin(angle);
  // units_scale only spreads the dots apart, while the item's scale also enlarges them.
  const float unit = cloud.units_scale * item.scale;
  const glm::vec2 size(cloud.dot_size * item.scale);
  for (const DotCloud::Dot& dot : cloud.Dots()) {
    if (dot.color.a <= 0.0f) continue;
    const glm::vec2 p = dot.position * unit;
    // Turns clockwise on screen, since y points down: an offset of (20, 0) at 90 degrees becomes
    // (0, 20), below the pivot.
    const glm::vec2 at = pivot + glm::vec2(p.x * c - p.y * s, p.x * s + p.y * c);
    // Each quad is centred on its turned point and itself submitted with no rotation.
    renderer.SubmitUiImage(
        {{at - size * 0.5f, size, {0.5f, 0.5f}, 0.0f}, sprite, item.color * dot.color, {}, 1.0f});
  }
}

}  // namespace wh
