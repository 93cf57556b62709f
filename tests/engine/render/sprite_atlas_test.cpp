// The generated sprites: round shapes end inside their pictures, so no edge of theirs is cut flat; the
// rounded rectangle slices at its corners; the button faces carry distinct emblems.
#include "engine/render/sprite_atlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wh {
namespace {

// The alpha of the sprite's own pixel (x, y).
int Alpha(const SpriteAtlas& atlas, const Sprite& s, int x, int y) {
  const glm::vec2 corner = glm::round(s.uv0 * static_cast<float>(SpriteAtlas::kSize) - 0.5f);
  return atlas.Pixels().At(static_cast<int>(corner.x) + x, static_cast<int>(corner.y) + y)[3];
}

TEST(SpriteAtlas, RoundShapesEndInsideTheirPictures) {
  SpriteAtlas atlas;
  for (const char* name : {"circle", "ring", "rounded", "btn_eat", "btn_drink", "btn_ally", "btn_baby"}) {
    SCOPED_TRACE(name);
    const Sprite& s = atlas.Get(atlas.Find(name));
    const int last = s.width - 1, middle = s.width / 2;
    // The middles of the four edges, where a shape touching its border would be cut flat.
    for (auto [x, y] :
         {std::pair{middle, 0}, std::pair{middle, last}, std::pair{0, middle}, std::pair{last, middle}}) {
      EXPECT_EQ(Alpha(atlas, s, x, y), 0) << x << ", " << y;
    }
  }
  const Sprite& circle = atlas.Get(atlas.Find("circle"));
  EXPECT_EQ(Alpha(atlas, circle, circle.width / 2, circle.height / 2), 255);
  EXPECT_EQ(circle.border, 0.0f) << "a circle stretches whole";
  const Sprite& rounded = atlas.Get(atlas.Find("rounded"));
  EXPECT_GT(rounded.border, 12.0f) << "the corner's curve lies within the slice";
  EXPECT_LT(rounded.border, 32.0f);
}

TEST(SpriteAtlas, EachButtonFaceHasItsOwnEmblem) {
  SpriteAtlas atlas;
  const char* faces[] = {"btn_eat", "btn_drink", "btn_ally", "btn_baby"};
  std::string looks[4];
  for (int i = 0; i < 4; ++i) {
    const Sprite& s = atlas.Get(atlas.Find(faces[i]));
    const glm::vec2 corner = glm::round(s.uv0 * static_cast<float>(SpriteAtlas::kSize) - 0.5f);
    int darker = 0;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        const uint8_t grey =
            atlas.Pixels().At(static_cast<int>(corner.x) + x, static_cast<int>(corner.y) + y)[0];
        looks[i].push_back(grey < 200 ? '#' : '.');
        darker += grey < 200;
      }
    }
    EXPECT_GT(darker, 100) << faces[i] << " shows an emblem";
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(looks[i], looks[j]) << faces[i] << " and " << faces[j];
  }
}

}  // namespace
}  // namespace wh
