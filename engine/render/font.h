// A TrueType font (Chinese and Latin) and its glyph atlas, filled on demand: a glyph is rasterised the first
// time a text needs it at a given pixel size.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/atlas_packer.h"

namespace wh {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct Glyph {
  glm::vec2 uv0{0.0f}, uv1{0.0f};  // atlas rectangle; equal when the glyph has no ink (a space)
  glm::vec2 offset{0.0f};          // top-left of the bitmap from the pen position on the baseline, y down
  glm::vec2 size{0.0f};            // bitmap size in pixels
  float advance = 0.0f;            // pen movement in pixels
};

struct FontMetrics {
  float ascent = 0.0f;       // pixels above the baseline
  float descent = 0.0f;      // pixels below it (positive)
  float line_height = 0.0f;  // baseline to baseline
};

class Font {
 public:
  static constexpr int kAtlasSize = 2048;

  // Reads face `face` of a .ttf/.ttc file. Throws std::runtime_error saying which path failed and how
  // to choose another when the file is missing or is not a font.
  static std::unique_ptr<Font> Load(const std::string& path, int face = 0);
  ~Font();

  // Sizes are em sizes in pixels (so every CJK font comes out the same size), rounded to whole pixels.
  FontMetrics Metrics(float size_px) const;
  // The glyph of `codepoint` at `size_px`, rasterised into the atlas on first use. When the atlas is full
  // it is emptied and refilled, so glyphs from before that moment must be looked up again.
  const Glyph& GetGlyph(uint32_t codepoint, float size_px);
  float Kerning(uint32_t left, uint32_t right, float size_px) const;
  bool HasGlyph(uint32_t codepoint) const;

  // One byte of coverage per texel.
  const std::vector<uint8_t>& AtlasPixels() const { return atlas_; }
  // Bumped whenever atlas pixels change, so the GPU copy knows when to upload.
  int Revision() const { return revision_; }
  // How many times the atlas was emptied to make room.
  int Resets() const { return resets_; }

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  AtlasPacker packer_;
  std::vector<uint8_t> atlas_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  int revision_ = 0;
  int resets_ = 0;
};

}  // namespace wh
