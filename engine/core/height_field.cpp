/*
 * Answers height and normal queries on a terrain's sample grid, and fills and checks that grid at
 * load time. LoadHeights throws unless the grid has at least 2 x 2 samples, a positive size and a
 * matching count of finite heights; the queries lean on that, since they divide by the size and by
 * columns - 1 without checking. NormalAt samples HeightAt, which picks its cell through Locate.
 */
#include "engine/core/height_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"
#include "engine/core/type_registry.h"

namespace wh {

void HeightField::Describe(StructFields<HeightField>& f) {
  f.Field("columns", &HeightField::columns)
      .Field("rows", &HeightField::rows)
      .Field("size", &HeightField::size)
      .Field("origin", &HeightField::origin)
      .Field("heights", &HeightField::heights)
      .Field("heights_file", &HeightField::heights_file);
}
namespace {

struct CellPoint {
  int column, row;
  float fx, fz;  // position inside the cell, 0..1
};

CellPoint Locate(const HeightField& field, float x, float z) {
  // Grid units: with origin.x 0, size.x 100 and 11 columns, x = 37 gives gx 3.7, so column 3 and
  // fx 0.7.
  float gx = (x - field.origin.x) / field.size.x * static_cast<float>(field.columns - 1);
  float gz = (z - field.origin.z) / field.size.y * static_cast<float>(field.rows - 1);
  gx = std::clamp(gx, 0.0f, static_cast<float>(field.columns - 1));
  gz = std::clamp(gz, 0.0f, static_cast<float>(field.rows - 1));
  // On the far edge gx equals columns - 1, which has no cell to its right. The cap picks the last
  // cell with fx 1 instead, so the column + 1 lookups stay in range.
  int column = std::min(static_cast<int>(gx), field.columns - 2);
  int row = std::min(static_cast<int>(gz), field.rows - 2);
  return {column, row, gx - static_cast<float>(column), gz - static_cast<float>(row)};
}

}  // namespace

// Each cell is split along the diagonal from (c, r) to (c + 1, r + 1), as the terrain mesh is.
float HeightAt(const HeightField& field, float x, float z) {
  CellPoint p = Locate(field, x, z);
  float h00 = field.At(p.column, p.row), h10 = field.At(p.column + 1, p.row);
  float h01 = field.At(p.column, p.row + 1), h11 = field.At(p.column + 1, p.row + 1);
  // Each triangle walks two cell edges from h00 to h11. With h00 0, h10 2, h11 6, fx 0.5 and fz
  // 0.25 the result is 0 + 1 + 1 = 2. Where fx equals fz both formulas agree, so the diagonal has
  // no step.
  float h = p.fx >= p.fz ? h00 + (h10 - h00) * p.fx + (h11 - h10) * p.fz
                         : h00 + (h11 - h01) * p.fx + (h01 - h00) * p.fz;
  return field.origin.y + h;
}

glm::vec3 NormalAt(const HeightField& field, float x, float z) {
  float dx = field.size.x / static_cast<float>(field.columns - 1);
  float dz = field.size.y / static_cast<float>(field.rows - 1);
  float sx = (HeightAt(field, x + dx * 0.5f, z) - HeightAt(field, x - dx * 0.5f, z)) / dx;
  float sz = (HeightAt(field, x, z + dz * 0.5f) - HeightAt(field, x, z - dz * 0.5f)) / dz;
  // A surface with slopes sx and sz has the normal (-sx, 1, -sz); the fixed 1 keeps it pointing up
  // and its length above zero.
  return glm::normalize(glm::vec3(-sx, 1.0f, -sz));
}

namespace {

// The heights from <data_dir>/terrain/<file>.json, which must hold exactly `wanted` numbers.
std::vector<float> ReadHeightsFile(const std::string& path, size_t wanted, const std::string& grid) {
  Json doc = SceneLoader::ReadJsonFile(path);
  if (!doc.is_object() || !doc.contains("heights") || !doc["heights"].is_array()) {
    throw LoadError(path + ": expected an object with a list \"heights\"");
  }
  const Json& list = doc["heights"];
  if (list.size() != wanted) {
    throw LoadError(path + ": holds " + std::to_string(list.size()) + " heights; the " + grid + " grid needs " +
                    std::to_string(wanted));
  }
  std::vector<float> heights;
  heights.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_number()) {
      throw LoadError(path + ": heights[" + std::to_string(i) + "]: expected a number, found " +
                      JsonTypeName(list[i]));
    }
    heights.push_back(list[i].get<float>());
  }
  return heights;
}

}  // namespace

void LoadHeights(HeightField& field, const std::string& data_dir) {
  const std::string grid = std::to_string(field.columns) + " x " + std::to_string(field.rows);
  // Negative counts become 0 here, so the casts cannot wrap to huge sizes; the 2 x 2 check below
  // reports them.
  const size_t wanted =
      static_cast<size_t>(std::max(field.columns, 0)) * static_cast<size_t>(std::max(field.rows, 0));
  auto fail = [](const std::string& what) { throw LoadError("field \"height_field\": " + what); };
  if (!field.heights_file.empty()) {
    if (!field.heights.empty()) fail("give \"heights\" or \"heights_file\", not both");
    try {
      field.heights = ReadHeightsFile(data_dir + "/terrain/" + field.heights_file + ".json", wanted, grid);
    } catch (const LoadError& e) {
      // Throws again with the field's name in front of the file's own message.
      fail(e.what());
    }
  }
  if (field.columns < 2 || field.rows < 2) fail("needs at least 2 x 2 samples, found " + grid);
  // Written as a negated "above 0" so that NaN fails too.
  if (!(field.size.x > 0.0f && field.size.y > 0.0f)) fail("\"size\" must be above 0 in x and z");
  // Counts and size have passed by now, so only the number of heights can fail; this mainly
  // catches inline lists, as file lists were counted while read.
  if (!field.IsValid()) {
    fail("holds " + std::to_string(field.heights.size()) + " heights; the " + grid + " grid needs " +
         std::to_string(wanted));
  }
  if (!std::all_of(field.heights.begin(), field.heights.end(), [](float h) { return std::isfinite(h); })) {
    fail("every height must be a finite number");
  }
}

}  // namespace wh
