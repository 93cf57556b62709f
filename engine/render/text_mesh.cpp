/*
 * Registers a world text's editable fields by name and keeps the component in its ActiveList from
 * activation to deactivation.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/type_registry.h"
#include "engine/render/active_list.h"

namespace wh {

void TextMesh::Describe(TypeBuilder<TextMesh>& t) {
  t.Field("text", &TextMesh::text)
      .Field("color", &TextMesh::color)
      .Field("character_size", &TextMesh::character_size)
      .Field("sorting_order", &TextMesh::sorting_order)
      .Field("outline_color", &TextMesh::outline_color)
      .Field("outline_width", &TextMesh::outline_width);
}

// Removes again here, so that a text destroyed while still active leaves no dangling pointer
// behind.
TextMesh::~TextMesh() { ActiveList<TextMesh>::Remove(this); }
void TextMesh::OnActivate() { ActiveList<TextMesh>::Add(this); }
void TextMesh::OnDeactivate() { ActiveList<TextMesh>::Remove(this); }

}  // namespace wh
