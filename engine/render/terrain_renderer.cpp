/*
 * Loads the terrain's heights and optional per-sample colours with the scene, and lists the
 * component as active while it is switched on. A bad colours file stops the load with a LoadError
 * that names the field.
 */
#include "engine/render/terrain_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"
#include "engine/core/type_registry.h"
#include "engine/render/active_list.h"

namespace wh {
namespace {

std::vector<uint32_t> ReadColorsFile(const std::string& path, size_t wanted) {
  auto fail = [&](const std::string& what) {
    throw LoadError("field \"colors_file\": " + path + ": " + what);
  };
  Json doc;
  try {
    doc = SceneLoader::ReadJsonFile(path);
  } catch (const LoadError& e) {
    // Rethrown with the field name in front, so that file errors read like the format errors
    // below.
    throw LoadError(std::string("field \"colors_file\": ") + e.what());
  }
  if (!doc.is_object() || !doc.contains("colors") || !doc["colors"].is_array()) {
    fail("expected an object with a list \"colors\"");
  }
  const Json& list = doc["colors"];
  if (list.size() != wanted) {
    fail("holds " + std::to_string(list.size()) + " colours; the terrain has " + std::to_string(wanted) +
         " height samples");
  }
  std::vector<uint32_t> colors;
  colors.reserve(wanted);
  for (size_t i = 0; i < list.size(); ++i) {
    // Negative numbers and fractions fail the type test. The range is tested at 64 bits, before
    // narrowing: 0x100000000 would otherwise become 0 and pass as black.
    if (!list[i].is_number_unsigned() || list[i].get<uint64_t>() > 0xffffffu) {
      fail("colors[" + std::to_string(i) + "]: expected a colour 0 to 0xffffff, found " + list[i].dump());
    }
    colors.push_back(list[i].get<uint32_t>());
  }
  return colors;
}

}  // namespace

void TerrainRenderer::Describe(TypeBuilder<TerrainRenderer>& t) {
  t.Field("height_field", &TerrainRenderer::height_field)
      .Field("colors_file", &TerrainRenderer::colors_file)
      .Field("hide_below", &TerrainRenderer::hide_below);
}

// The heights must load first, because their count is what the colour list is checked against.
// Clearing the colours means a load without a colours file keeps none from an earlier one.
void TerrainRenderer::OnLoad() {
  const std::string& data_dir = GetEngine().Config().data_dir;
  LoadHeights(height_field, data_dir);
  vertex_colors.clear();
  if (!colors_file.empty()) {
    vertex_colors =
        ReadColorsFile(data_dir + "/terrain/" + colors_file + ".json", height_field.heights.size());
  }
}

TerrainRenderer::~TerrainRenderer() { ActiveList<TerrainRenderer>::Remove(this); }
void TerrainRenderer::OnActivate() { ActiveList<TerrainRenderer>::Add(this); }
void TerrainRenderer::OnDeactivate() { ActiveList<TerrainRenderer>::Remove(this); }

}  // namespace wh
