// A UI text (data type "Text"): UTF-8 (Chinese and Latin), laid out by the renderer inside the element's
// rectangle with this size, colour, alignment and wrapping.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace wh {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::pair<TextAnchor, const char*> values[] = {
      {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
      {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
      {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
      {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
      {TextAnchor::LowerRight, "LowerRight"}};
};

// 0 start (left or top), 1 centre, 2 end (right or bottom).
inline int HorizontalPlace(TextAnchor a) { return static_cast<int>(a) % 3; }
inline int VerticalPlace(TextAnchor a) { return static_cast<int>(a) / 3; }

class TextWidget : public Graphic {
 public:
  std::string text;
  int font_size = 24;  // em size in canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // break lines wider than the rectangle; otherwise they run over its edge
  float line_spacing = 1.0f;
  // Round every glyph, so the text reads over bright grass and sky as well as dark panels; width 0 none.
  glm::vec4 outline_color{0.0f, 0.0f, 0.0f, 0.7f};
  float outline_width = 1.5f;  // canvas units

  // Labels do not catch presses unless asked, so a label drawn over a control never blocks it.
  TextWidget() { raycast_target = false; }
  static void Describe(TypeBuilder<TextWidget>& t);
};

}  // namespace wh
