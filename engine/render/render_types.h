// Registers the rendering module's component types with the engine's type registry.
#pragma once

namespace wh {

// Camera, Light, ModelRenderer, SpriteRenderer, TextMesh, ParticleSystem, TerrainRenderer.
void RegisterRenderTypes();

}  // namespace wh
