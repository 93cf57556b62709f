/*
 * Turns a grid of height samples into one vertex per sample and up to two triangles per cell.
 * Vertices are laid down row by row, so a sample's index is r * columns + c, and the triangle pass
 * relies on that order.
 */
#include "engine/render/terrain_mesh.h"

#include <algorithm>

namespace wh {

MeshData BuildTerrainMesh(const HeightField& field, const TerrainColors& colors,
                          const std::vector<uint32_t>* vertex_colors, float hide_below) {
  // A colour list of the wrong length is ignored, and the computed colours are used.
  const bool painted = vertex_colors && vertex_colors->size() == field.heights.size();
  MeshData mesh;
  auto [low_it, high_it] = std::minmax_element(field.heights.begin(), field.heights.end());
  // The floor on the range keeps flat ground from dividing by zero below.
  float low = *low_it, range = std::max(*high_it - *low_it, 1e-3f);
  float dx = field.size.x / static_cast<float>(field.columns - 1);
  float dz = field.size.y / static_cast<float>(field.rows - 1);
  mesh.vertices.reserve(field.heights.size());
  for (int r = 0; r < field.rows; ++r) {
    for (int c = 0; c < field.columns; ++c) {
      float x = field.origin.x + dx * static_cast<float>(c);
      float z = field.origin.z + dz * static_cast<float>(r);
      float h = field.At(c, r);
      glm::vec3 normal = NormalAt(field, x, z);
      float t = (h - low) / range;
      glm::vec3 color = glm::mix(colors.grass, colors.high, t);
      // Sand fades in over half a unit around sand_below: none from 0.25 above it, half at it,
      // full from 0.25 under it.
      float shore = std::clamp((colors.sand_below - (field.origin.y + h)) * 2.0f + 0.5f, 0.0f, 1.0f);
      color = glm::mix(color, colors.sand, shore);
      // Rock starts at normal.y 0.85 and is full at 0.60; 0.725 gives half.
      float steep = std::clamp((0.85f - normal.y) / 0.25f, 0.0f, 1.0f);
      color = glm::mix(color, colors.rock, steep);
      if (painted) {
        const uint32_t rgb = (*vertex_colors)[static_cast<size_t>(r * field.columns + c)];
        color = glm::vec3((rgb >> 16) & 0xffu, (rgb >> 8) & 0xffu, rgb & 0xffu) / 255.0f;
      }
      mesh.vertices.push_back({{x, field.origin.y + h, z}, normal, color});
    }
  }
  auto index = [&](int c, int r) { return static_cast<uint32_t>(r * field.columns + c); };
  for (int r = 0; r + 1 < field.rows; ++r) {
    for (int c = 0; c + 1 < field.columns; ++c) {
      uint32_t a = index(c, r), b = index(c + 1, r), d = index(c + 1, r + 1), e = index(c, r + 1);
      // Only the triangles are skipped: the cell's vertices stay, or later indices would shift.
      if (std::max({mesh.vertices[a].position.y, mesh.vertices[b].position.y, mesh.vertices[d].position.y,
                    mesh.vertices[e].position.y}) < hide_below) {
        continue;
      }
      // Wound so that the upward side faces out (see MeshData).
      mesh.indices.insert(mesh.indices.end(), {a, d, b, a, e, d});
    }
  }
  return mesh;
}

}  // namespace wh
