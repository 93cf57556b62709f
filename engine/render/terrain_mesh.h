// Builds the drawable terrain from a height field, coloured by height and slope.
#pragma once

#include "engine/core/height_field.h"
#include "engine/render/mesh.h"

namespace wh {

struct TerrainColors {
  glm::vec3 sand{0.76f, 0.70f, 0.50f};
  float sand_below = -1e9f;  // world height under which the ground is sand (shores)
  glm::vec3 grass{0.36f, 0.55f, 0.22f};
  glm::vec3 high{0.47f, 0.52f, 0.30f};  // drier grass up the hills
  glm::vec3 rock{0.50f, 0.47f, 0.43f};  // steep slopes
};

// One vertex per sample, two triangles per cell split along the diagonal HeightAt uses.
// Requires field.IsValid(). With `vertex_colors` holding one 0xRRGGBB colour per sample (painted by the
// map's generator), those are used instead of the colours worked out from height and slope. Cells whose
// four samples all lie below `hide_below` (world height) are left out: a water surface is drawn only
// where there is water.
MeshData BuildTerrainMesh(const HeightField& field, const TerrainColors& colors = {},
                          const std::vector<uint32_t>* vertex_colors = nullptr, float hide_below = -1e9f);

}  // namespace wh
