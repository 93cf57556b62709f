/*
 * Describes a text element's content, font size, alignment, wrapping, line spacing and outline to
 * the type registry, on top of the fields inherited from Graphic.
 */
#include "engine/ui/text_widget.h"

#include "engine/core/type_registry.h"

namespace wh {

void TextWidget::Describe(TypeBuilder<TextWidget>& t) {
  t.Inherit<Graphic>()
      .Field("text", &TextWidget::text)
      .Field("font_size", &TextWidget::font_size)
      .Field("alignment", &TextWidget::alignment)
      .Field("wrap", &TextWidget::wrap)
      .Field("line_spacing", &TextWidget::line_spacing)
      .Field("outline_color", &TextWidget::outline_color)
      .Field("outline_width", &TextWidget::outline_width);
}

}  // namespace wh
