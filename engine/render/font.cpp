/*
 * Loads one font face and serves measurements and glyph bitmaps from it. GetGlyph looks in a cache
 * first, then asks the packer for room, rasterises straight into the atlas and bumps the revision.
 * The cache, the packer and the pixels describe the same layout, so a full atlas clears all three
 * together.
 */
#include "engine/render/font.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/log.h"

namespace wh {

struct Font::Impl {
  // stb_truetype keeps pointers into these bytes, so they must stay unchanged for as long as info
  // is used.
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
};

namespace {

// Rounds to the nearest whole pixel but never below 1: 15.6 gives 16, 0.2 gives 1.
int PixelSize(float size_px) { return std::max(1, static_cast<int>(std::lround(size_px))); }

}  // namespace

std::unique_ptr<Font> Font::Load(const std::string& path, int face) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error(
        fmt::format("font \"{}\" cannot be read; install fonts-wqy-microhei (scripts/setup) or give another "
                    ".ttf/.ttc path",
                    path));
  }
  std::unique_ptr<Font> font(new Font());
  font->impl_ = std::make_unique<Impl>();
  font->impl_->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const unsigned char* data = font->impl_->file.data();
  int offset = stbtt_GetFontOffsetForIndex(data, face);
  if (offset < 0 || !stbtt_InitFont(&font->impl_->info, data, offset)) {
    throw std::runtime_error(fmt::format("\"{}\" is not a font file with a face {}", path, face));
  }
  font->atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  return font;
}

Font::Font() : packer_(kAtlasSize, kAtlasSize, 1) {}

Font::~Font() = default;

FontMetrics Font::Metrics(float size_px) const {
  float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(PixelSize(size_px)));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  // Fonts store descent as a negative number below the baseline, hence the sign change and the
  // subtraction in the line height.
  return {static_cast<float>(ascent) * scale, static_cast<float>(-descent) * scale,
          static_cast<float>(ascent - descent + gap) * scale};
}

bool Font::HasGlyph(uint32_t codepoint) const {
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

float Font::Kerning(uint32_t left, uint32_t right, float size_px) const {
  float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(PixelSize(size_px)));
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) *
         scale;
}

const Glyph& Font::GetGlyph(uint32_t codepoint, float size_px) {
  int px = PixelSize(size_px);
  // The size fills the high 32 bits and the codepoint the low ones, so 'A' at 16 px and at 17 px
  // are separate entries.
  uint64_t key = (static_cast<uint64_t>(px) << 32) | codepoint;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  const stbtt_fontinfo& info = impl_->info;
  float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px));
  int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);

  Glyph glyph;
  glyph.advance = static_cast<float>(advance) * scale;
  int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    std::optional<AtlasRect> rect = packer_.Allocate(w, h);
    if (!rect) {
      Log::Info("glyph atlas full: emptied and refilled");
      packer_.Clear();
      // This ends the life of every Glyph reference handed out earlier.
      glyphs_.clear();
      std::fill(atlas_.begin(), atlas_.end(), 0);
      ++resets_;
      rect = packer_.Allocate(w, h);
    }
    // A glyph too large even for an empty atlas keeps its advance but has zero size, and is cached
    // like that.
    if (rect) {
      stbtt_MakeGlyphBitmap(&info, &atlas_[static_cast<size_t>(rect->y) * kAtlasSize + rect->x], w, h,
                            kAtlasSize, scale, scale, index);
      glyph.uv0 = glm::vec2(rect->x, rect->y) / static_cast<float>(kAtlasSize);
      glyph.uv1 = glm::vec2(rect->x + w, rect->y + h) / static_cast<float>(kAtlasSize);
      glyph.offset = {static_cast<float>(x0), static_cast<float>(y0)};
      glyph.size = {static_cast<float>(w), static_cast<float>(h)};
      ++revision_;
    }
  }
  // Later insertions do not move map elements, so the reference holds until the next reset.
  return glyphs_.emplace(key, glyph).first->second;
}

}  // namespace wh
