/*
 * Registers a world sprite's editable fields by name and keeps the component in its ActiveList
 * from activation to deactivation.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/type_registry.h"
#include "engine/render/active_list.h"

namespace wh {

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
  t.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("size", &SpriteRenderer::size)
      .Field("pivot", &SpriteRenderer::pivot)
      .Field("sorting_order", &SpriteRenderer::sorting_order);
}

// Removes again here, so that a sprite destroyed while still active leaves no dangling pointer
// behind.
SpriteRenderer::~SpriteRenderer() { ActiveList<SpriteRenderer>::Remove(this); }
void SpriteRenderer::OnActivate() { ActiveList<SpriteRenderer>::Add(this); }
void SpriteRenderer::OnDeactivate() { ActiveList<SpriteRenderer>::Remove(this); }

}  // namespace wh
