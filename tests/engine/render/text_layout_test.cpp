/*
 * Checks the path from bytes to placed glyphs: UTF-8 is decoded to code points, the font supplies
 * a glyph for each at a pixel size, and the layout turns them into quads aligned and wrapped in a
 * box. The packer that finds room for rectangles in an atlas is tested by itself, and the font is
 * then driven until its atlas overflows. Expected positions are derived from measured widths or
 * given tolerances, since exact glyph shapes depend on the font installed.
 */
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

namespace wh {
namespace {

// The font is loaded once for the suite and shared, so glyphs cached by one test are still there
// in the next.
class TextLayoutTest : public ::testing::Test {
 protected:
  // The raw pointer takes over ownership from the unique_ptr, and TearDownTestSuite must delete
  // it.
  static void SetUpTestSuite() { font_ = Font::Load(kDefaultFontPath).release(); }
  static void TearDownTestSuite() { delete font_; }

  std::vector<GlyphQuad> Layout(std::string_view text, glm::vec2 box, TextStyle style) {
    std::vector<GlyphQuad> quads;
    LayoutText(*font_, text, box, style, quads);
    return quads;
  }
  static inline Font* font_ = nullptr;
};

TEST(DecodeUtf8, DecodesChineseAndReplacesBrokenBytes) {
  EXPECT_EQ(DecodeUtf8("A升级!"), (std::vector<uint32_t>{'A', 0x5347, 0x7EA7, '!'}));
  // 0xE5 announces three bytes but only two are there; each of them becomes its own U+FFFD.
  EXPECT_EQ(DecodeUtf8("\xe5\x8d"), (std::vector<uint32_t>{0xfffd, 0xfffd}));  // cut short
  // 0xFF cannot start a sequence. The literal is split because a hex escape would otherwise
  // swallow the "a" as another digit.
  EXPECT_EQ(DecodeUtf8("\xff"
                       "a"),
            (std::vector<uint32_t>{0xfffd, 'a'}));
  EXPECT_EQ(DecodeUtf8("\xe5"
                       "ab"),
            (std::vector<uint32_t>{0xfffd, 'a', 'b'}));  // continuation missing
}

TEST(Font, MissingFileSaysWhatToDo) {
  // Caught by hand rather than with EXPECT_THROW because the message itself is examined: it must
  // name the path and the package to install.
  try {
    Font::Load("/nonexistent/font.ttc");
    FAIL() << "loaded a missing font";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttc"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("fonts-wqy-microhei"), std::string::npos);
  }
}

TEST_F(TextLayoutTest, ChineseGlyphsExistAndAreSizedByEm) {
  for (uint32_t cp : {0x4F60u, 0x5FC5u, 0x987Bu, 0x4F19u, 0x4F34u}) EXPECT_TRUE(font_->HasGlyph(cp)) << cp;
  // A CJK ideograph is about one em wide.
  EXPECT_NEAR(font_->GetGlyph(0x5347, 40.0f).advance, 40.0f, 4.0f);
  EXPECT_NEAR(font_->GetGlyph(0x5347, 20.0f).advance, 20.0f, 2.0f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheBox) {
  TextStyle style;
  style.size_px = 20.0f;
  style.wrap = false;
  glm::vec2 box(400, 100);
  float width = MeasureText(*font_, "升级!", 20.0f).x;
  struct Case {
    TextAlign h, v;
    // Despite its name, top_max bounds the bottom edge p1.y of the glyphs: a centred 20-pixel line
    // ends near 50 + 10 = 60, under the 65 allowed.
    float left, top_max;
  } cases[] = {{TextAlign::Start, TextAlign::Start, 0.0f, 25.0f},
               {TextAlign::Centre, TextAlign::Centre, (400.0f - width) * 0.5f, 65.0f},
               {TextAlign::End, TextAlign::End, 400.0f - width, 100.0f}};
  for (const Case& c : cases) {
    style.horizontal = c.h;
    style.vertical = c.v;
    std::vector<GlyphQuad> quads = Layout("升级!", box, style);
    ASSERT_EQ(quads.size(), 3u);
    // The quad starts at the glyph's ink, not at the pen position, hence the tolerance.
    EXPECT_NEAR(quads.front().p0.x, c.left, 3.0f);
    for (const GlyphQuad& q : quads) {
      EXPECT_GE(q.p0.y, 0.0f);
      EXPECT_LE(q.p1.y, c.top_max);
      EXPECT_LE(q.p1.x, box.x + 1.0f);
    }
  }
}

TEST_F(TextLayoutTest, WrapsChineseBetweenCharactersAndLatinAtSpaces) {
  TextStyle style;
  style.size_px = 20.0f;
  // A new line shows as x jumping back to the left. Counting starts at 1, so no quads at all would
  // also read as one line.
  auto line_count = [](const std::vector<GlyphQuad>& quads) {
    int lines = 1;
    for (size_t i = 1; i < quads.size(); ++i) lines += quads[i].p0.x < quads[i - 1].p0.x ? 1 : 0;
    return lines;
  };
  // About five 20-pixel characters fit in 100 pixels, so 13 of them need at least three lines.
  std::vector<GlyphQuad> chinese = Layout("你必须达到等级才能拥有伙伴", {100, 400}, style);
  EXPECT_EQ(chinese.size(), 13u);
  EXPECT_GE(line_count(chinese), 3);
  for (const GlyphQuad& q : chinese) EXPECT_LE(q.p1.x, 101.0f);

  std::vector<GlyphQuad> latin = Layout("alpha beta", {70, 400}, style);
  // Nine quads for ten characters: the space produces none, which puts the "b" at index 5.
  ASSERT_EQ(latin.size(), 9u);
  EXPECT_EQ(line_count(latin), 2);
  EXPECT_LT(latin[5].p0.x, 3.0f);  // "beta" starts the second line
  EXPECT_EQ(line_count(Layout("one\ntwo", {400, 400}, style)), 2);
}

TEST(AtlasPacker, RectanglesNeverOverlapAndFullIsReported) {
  AtlasPacker packer(64, 64, 1);
  std::vector<AtlasRect> placed;
  while (auto r = packer.Allocate(10 + static_cast<int>(placed.size() % 3), 9)) placed.push_back(*r);
  // Without enough rectangles the pairwise checks below would pass having compared little or
  // nothing.
  EXPECT_GE(placed.size(), 16u);
  for (size_t i = 0; i < placed.size(); ++i) {
    const AtlasRect& a = placed[i];
    EXPECT_LE(a.x + a.width, 64);
    EXPECT_LE(a.y + a.height, 64);
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const AtlasRect& b = placed[j];
      // Two rectangles are apart when one ends at or before the start of the other on either axis;
      // touching edges are allowed.
      bool apart =
          a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  EXPECT_FALSE(packer.Allocate(65, 1));
  packer.Clear();
  // This fits only if Clear has released all the earlier rectangles.
  EXPECT_TRUE(packer.Allocate(60, 60));
}

TEST_F(TextLayoutTest, AFullGlyphAtlasIsEmptiedAndRefilled) {
  // Uses a font of its own, because a reset throws away the glyphs that the suite's shared font
  // has cached.
  std::unique_ptr<Font> font = Font::Load(kDefaultFontPath);
  // Large ideographs fill a 2048 atlas after a few thousand.
  uint32_t cp = 0x4E00;
  while (font->Resets() == 0 && cp < 0x9FFF) font->GetGlyph(cp++, 120.0f);
  // The loop also ends when the code points run out, so this tells a real reset from an atlas that
  // never filled.
  EXPECT_EQ(font->Resets(), 1);
  const Glyph& again = font->GetGlyph(0x4E00, 120.0f);
  EXPECT_GT(again.size.x, 0.0f);
  EXPECT_LT(again.uv0.y, 0.2f);  // placed again near the top of the emptied atlas
}

}  // namespace
}  // namespace wh
