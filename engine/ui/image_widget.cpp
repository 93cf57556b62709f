/*
 * Registers the sprite and fill settings on top of the graphic's own fields; picture is left out
 * because only code sets it.
 */
#include "engine/ui/image_widget.h"

#include "engine/core/type_registry.h"

namespace wh {

void ImageWidget::Describe(TypeBuilder<ImageWidget>& t) {
  t.Inherit<Graphic>()
      .Field("sprite", &ImageWidget::sprite)
      .Field("fill_method", &ImageWidget::fill_method)
      .Field("fill_amount", &ImageWidget::fill_amount)
      .Field("fill_origin", &ImageWidget::fill_origin)
      .Field("fill_clockwise", &ImageWidget::fill_clockwise);
}

}  // namespace wh
