/*
 * Binds each rendering component class to the string under which the type registry knows it. The
 * strings are literals, independent of the C++ names: ParticleSystemComponent is registered as
 * "ParticleSystem", so renaming a class here leaves its registered name as it was.
 */
#include "engine/render/render_types.h"

#include "engine/core/type_registry.h"
#include "engine/render/camera_component.h"
#include "engine/render/light_component.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system_component.h"
#include "engine/render/scenery.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/text_mesh.h"

namespace wh {

void RegisterRenderTypes() {
  Registry::Register<CameraComponent>("Camera");
  Registry::Register<LightComponent>("Light");
  Registry::Register<ModelRenderer>("ModelRenderer");
  Registry::Register<SpriteRenderer>("SpriteRenderer");
  Registry::Register<TextMesh>("TextMesh");
  Registry::Register<ParticleSystemComponent>("ParticleSystem");
  Registry::Register<TerrainRenderer>("TerrainRenderer");
  Registry::Register<Scenery>("Scenery");
}

}  // namespace wh
