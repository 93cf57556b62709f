// Registers the UI component types with the engine's type registry (data names in brackets where
// they differ from the class: ImageWidget is "Image", TextWidget is "Text").
#pragma once

namespace wh {

void RegisterUiTypes();

}  // namespace wh
