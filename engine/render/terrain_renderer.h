// Draws the level's ground from its height field (the same data the physics collider is built from).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/height_field.h"
#include "engine/render/active_list.h"
#include "engine/render/render_frame.h"

namespace wh {

class TerrainRenderer : public Component, public ActiveListItem {
 public:
  HeightField height_field;  // heights in the object's local space; the object's position moves it
  // Optional: <data>/terrain/<colors_file>.json, {"colors": [0xRRGGBB, ...]}, one colour per height sample
  // in the same order; without it the ground is coloured by height and slope.
  std::string colors_file;
  // Cells whose four samples all lie below this world height are not drawn (a water surface keeps its dry
  // cells far under the ground).
  float hide_below = -1e9f;

  static void Describe(TypeBuilder<TerrainRenderer>& t);
  ~TerrainRenderer() override;
  // Reads the heights file and checks the grid (LoadHeights), then the colours file.
  void OnLoad() override;
  void OnActivate() override;
  void OnDeactivate() override;

  std::vector<uint32_t> vertex_colors;  // read from colors_file when the scene loads
  // The mesh built from `height_field` the first time it is drawn (-1 before).
  MeshId mesh = -1;
};

}  // namespace wh
