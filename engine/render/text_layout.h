// Lays UTF-8 text out as glyph quads inside a rectangle: alignment, line breaks and wrapping.
// Coordinates are pixels, y down, relative to the rectangle's top-left corner.
#pragma once

#include <string_view>
#include <vector>

#include "engine/render/font.h"

namespace wh {

enum class TextAlign { Start, Centre, End };

struct TextStyle {
  float size_px = 24.0f;  // em size
  TextAlign horizontal = TextAlign::Start;
  TextAlign vertical = TextAlign::Start;
  bool wrap = true;  // break lines that are wider than the box
  float line_spacing = 1.0f;
};

struct GlyphQuad {
  glm::vec2 p0{0.0f}, p1{0.0f};  // top-left and bottom-right, pixels
  glm::vec2 uv0{0.0f}, uv1{0.0f};
};

// Decodes UTF-8 into `out` (replacing its contents); malformed bytes become U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);
std::vector<uint32_t> DecodeUtf8(std::string_view text);

// Appends one quad per inked glyph of `text` laid out in a box of `box_size` pixels.
// "\n" starts a new line; wrapping breaks at spaces, or between any two characters when a line has none
// (Chinese has no spaces).
void LayoutText(Font& font, std::string_view text, glm::vec2 box_size, const TextStyle& style,
                std::vector<GlyphQuad>& out);

// Width and height the text needs when not wrapped.
glm::vec2 MeasureText(Font& font, std::string_view text, float size_px);

}  // namespace wh
