// Draws the level's ground from its height field (the same data the physics collider is built from).
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/height_field.h"
#include "engine/render/active_list.h"
#include "engine/render/render_frame.h"

namespace wh {

class TerrainRenderer : public Component, public ActiveListItem {
 public:
  HeightField height_field;  // heights in the object's local space; the object's position moves it

  static void Describe(TypeBuilder<TerrainRenderer>& t);
  ~TerrainRenderer() override;
  // Reads the heights file and checks the grid (LoadHeights).
  void OnLoad() override;
  void OnActivate() override;
  void OnDeactivate() override;

  // The mesh built from `height_field` the first time it is drawn (-1 before).
  MeshId mesh = -1;
};

}  // namespace wh
