/*
 * Turns UTF-8 text into positioned glyph quads, or just into its size. Both paths decode to
 * codepoints, split these into lines and then use the font's metrics; layout also aligns each line
 * and walks its glyphs. The working buffers are per thread and refilled on every call.
 */
#include "engine/render/text_layout.h"

namespace wh {
namespace {

// A range of the decoded codepoints. The newline or space at which a line was broken belongs to
// neither neighbour.
struct Line {
  size_t begin, end;  // codepoint range, end exclusive
  float width;
};

// Free space is negative when the text is larger than the box: Centre then spills equally past
// both sides, End past the start.
float AlignOffset(TextAlign align, float free_space) {
  switch (align) {
    case TextAlign::Start:
      return 0.0f;
    case TextAlign::Centre:
      return free_space * 0.5f;
    case TextAlign::End:
      return free_space;
  }
  return 0.0f;
}

// Width of codepoints [begin, end) on one line, trailing spaces excluded.
float LineWidth(Font& font, const std::vector<uint32_t>& cps, size_t begin, size_t end, float size_px) {
  while (end > begin && cps[end - 1] == ' ') --end;
  float width = 0.0f;
  for (size_t i = begin; i < end; ++i) {
    width += font.GetGlyph(cps[i], size_px).advance;
    if (i + 1 < end) width += font.Kerning(cps[i], cps[i + 1], size_px);
  }
  return width;
}

// Greedy breaking: when a character would overflow, the line ends at its last space, or right
// before the character if it has none. With advances of 10 and a limit of 45, "ab cd" overflows at
// "d" (40 + 10), so "ab" is finished and "c" carried over.
void BreakLines(Font& font, const std::vector<uint32_t>& cps, float max_width, const TextStyle& style,
                std::vector<Line>& lines) {
  size_t begin = 0;
  float width = 0.0f;
  size_t last_space = std::string_view::npos;
  auto finish = [&](size_t end, size_t next) {
    lines.push_back({begin, end, LineWidth(font, cps, begin, end, style.size_px)});
    begin = next;
    width = 0.0f;
    last_space = std::string_view::npos;
  };
  for (size_t i = 0; i < cps.size(); ++i) {
    uint32_t cp = cps[i];
    if (cp == '\n') {
      finish(i, i + 1);
      continue;
    }
    float advance = font.GetGlyph(cp, style.size_px).advance;
    // Spaces may hang over the edge without causing a break. The test i > begin leaves at least
    // one character on each line, even in a box narrower than a glyph.
    if (style.wrap && cp != ' ' && i > begin && width + advance > max_width) {
      if (last_space != std::string_view::npos) {
        size_t after = last_space + 1;
        finish(last_space, after);
        // The characters after the space are already behind i, so their advances are counted again
        // for the new line.
        for (size_t k = after; k < i; ++k) width += font.GetGlyph(cps[k], style.size_px).advance;
      } else {
        finish(i, i);
      }
    }
    if (cp == ' ') last_space = i;
    width += advance;
  }
  // Runs even for empty text, so there is at least one line and lines.size() - 1 cannot wrap
  // around.
  finish(cps.size(), cps.size());
}

}  // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
  std::vector<uint32_t> out;
  DecodeUtf8(text, out);
  return out;
}

void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    // A stray continuation byte, an invalid lead byte or a sequence cut off by the end of the
    // text.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? c : c & (0x3fu >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3f);
    }
    if (!ok) {
      // Skips only the lead byte, so that a valid character right after it is still decoded.
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
}

void LayoutText(Font& font, std::string_view text, glm::vec2 box_size, const TextStyle& style,
                std::vector<GlyphQuad>& out) {
  // Scratch buffers kept between calls: texts are laid out every frame.
  static thread_local std::vector<Line> lines;
  static thread_local std::vector<uint32_t> cps;
  DecodeUtf8(text, cps);
  lines.clear();
  BreakLines(font, cps, box_size.x, style, lines);

  FontMetrics metrics = font.Metrics(style.size_px);
  float line_height = metrics.line_height * style.line_spacing;
  // With line height 30, ascent 20 and descent 5, three lines take 2 * 30 + 25 = 85. From here y
  // is the baseline, hence the ascent added to it below.
  float total_height = line_height * static_cast<float>(lines.size() - 1) + metrics.ascent + metrics.descent;
  float y = AlignOffset(style.vertical, box_size.y - total_height) + metrics.ascent;
  for (const Line& line : lines) {
    float x = AlignOffset(style.horizontal, box_size.x - line.width);
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph& glyph = font.GetGlyph(cps[i], style.size_px);
      if (glyph.size.x > 0.0f) {
        glm::vec2 p0(x + glyph.offset.x, y + glyph.offset.y);
        out.push_back({p0, p0 + glyph.size, glyph.uv0, glyph.uv1});
      }
      x += glyph.advance;
      if (i + 1 < line.end) x += font.Kerning(cps[i], cps[i + 1], style.size_px);
    }
    y += line_height;
  }
}

glm::vec2 MeasureText(Font& font, std::string_view text, float size_px) {
  static thread_local std::vector<Line> lines;
  static thread_local std::vector<uint32_t> cps;
  DecodeUtf8(text, cps);
  lines.clear();
  TextStyle style;
  style.size_px = size_px;
  // Without wrapping, the zero width passed to BreakLines is never compared.
  style.wrap = false;
  BreakLines(font, cps, 0.0f, style, lines);
  float width = 0.0f;
  for (const Line& line : lines) width = std::max(width, line.width);
  FontMetrics metrics = font.Metrics(size_px);
  return {width,
          metrics.line_height * static_cast<float>(lines.size() - 1) + metrics.ascent + metrics.descent};
}

}  // namespace wh
