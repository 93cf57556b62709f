/*
 * Prepares the fixed copies of a model for instanced drawing. BuildInstanceCells computes each
 * part's world matrix and colour once and groups them by ground square, giving each group a
 * bounding sphere. Scenery joins the active list while it is active and keeps its cells after the
 * first request.
 */
#include "engine/render/scenery.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "engine/core/type_registry.h"

namespace wh {

std::vector<InstanceCell> BuildInstanceCells(const Model& model,
                                             const std::vector<SceneryInstance>& instances, float cell_size) {
  // The minimum of 1 keeps a zero or negative size out of the divisions below.
  const float size = std::max(cell_size, 1.0f);
  std::map<std::pair<int, int>, InstanceCell> by_cell;
  std::map<std::pair<int, int>, std::pair<glm::vec3, glm::vec3>> boxes;  // each cell's low and high corner
  for (const SceneryInstance& i : instances) {
    const glm::vec3 feet(i[0], i[1], i[2]);
    // Rounding down keeps the squares equal across zero: with size 32, x = -5 falls in cell -1 and
    // x = 5 in cell 0.
    const std::pair<int, int> key{static_cast<int>(std::floor(feet.x / size)),
                                  static_cast<int>(std::floor(feet.z / size))};
    const glm::mat4 world =
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), feet), glm::radians(i[3]), glm::vec3(0, 1, 0)),
                   glm::vec3(i[4]));
    InstanceCell& cell = by_cell[key];
    for (const ModelPart& part : model.parts) {
      cell.parts[static_cast<size_t>(part.shape)].push_back(
          {world * part.rest, glm::vec4(part.color * i[5], 1.0f)});
    }
    const glm::vec3 centre(world * glm::vec4(model.bounds_centre, 1.0f));
    // The box covers whole copies and not just their feet, so a cell's sphere can extend beyond
    // its square.
    const glm::vec3 reach(model.bounds_radius * i[4]);
    auto [it, fresh] = boxes.try_emplace(key, centre - reach, centre + reach);
    if (!fresh) {
      it->second.first = glm::min(it->second.first, centre - reach);
      it->second.second = glm::max(it->second.second, centre + reach);
    }
  }
  std::vector<InstanceCell> cells;
  cells.reserve(by_cell.size());
  for (auto& [key, cell] : by_cell) {
    const auto& [low, high] = boxes[key];
    cell.centre = (low + high) * 0.5f;
    cell.radius = glm::length(high - low) * 0.5f;
    cells.push_back(std::move(cell));
  }
  return cells;
}

void Scenery::Describe(TypeBuilder<Scenery>& t) {
  t.Field("model", &Scenery::model)
      .Field("instances", &Scenery::instances)
      .Field("cell_size", &Scenery::cell_size)
      .Field("draw_distance", &Scenery::draw_distance);
}

// Removal here keeps the list from holding a dangling pointer if the component is destroyed while
// active.
Scenery::~Scenery() { ActiveList<Scenery>::Remove(this); }
void Scenery::OnActivate() { ActiveList<Scenery>::Add(this); }
void Scenery::OnDeactivate() { ActiveList<Scenery>::Remove(this); }

const std::vector<InstanceCell>& Scenery::Cells(const Model& shape) {
  // Later calls return the stored cells whatever `shape` is, and do not pick up changes to the
  // fields.
  if (!built_) {
    cells_ = BuildInstanceCells(shape, instances, cell_size);
    built_ = true;
  }
  return cells_;
}

}  // namespace wh
