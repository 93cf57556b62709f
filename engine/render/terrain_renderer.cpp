#include "engine/render/terrain_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/render/active_list.h"

namespace wh {

void TerrainRenderer::Describe(TypeBuilder<TerrainRenderer>& t) {
  t.Field("height_field", &TerrainRenderer::height_field);
}

void TerrainRenderer::OnLoad() { LoadHeights(height_field, GetEngine().Config().data_dir); }

TerrainRenderer::~TerrainRenderer() { ActiveList<TerrainRenderer>::Remove(this); }
void TerrainRenderer::OnActivate() { ActiveList<TerrainRenderer>::Add(this); }
void TerrainRenderer::OnDeactivate() { ActiveList<TerrainRenderer>::Remove(this); }

}  // namespace wh
