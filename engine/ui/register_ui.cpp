/*
 * Ties each UI component class to the name that data uses for it, in one function that has to run
 * before such data can be resolved by name.
 */
#include "engine/ui/register_ui.h"

#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dot_cloud.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image_widget.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/panel_switch.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/row_layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_widget.h"

namespace wh {

void RegisterUiTypes() {
  Registry::Register<Canvas>("Canvas");
  Registry::Register<RectTransform>("RectTransform");
  Registry::Register<GridLayoutGroup>("GridLayoutGroup");
  // The bases LayoutGroup and RowLayoutGroup are left out because neither can be created on its
  // own: one has pure virtual methods, the other a protected constructor.
  Registry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  Registry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  // Data depends on the string, not on the class name, so renaming the class is harmless while
  // changing the string is not.
  Registry::Register<ImageWidget>("Image");
  Registry::Register<TextWidget>("Text");
  Registry::Register<DotCloud>("DotCloud");
  Registry::Register<Button>("Button");
  Registry::Register<Slider>("Slider");
  Registry::Register<InputField>("InputField");
  Registry::Register<Joystick>("Joystick");
  Registry::Register<KeyShortcut>("KeyShortcut");
  Registry::Register<PanelSwitch>("PanelSwitch");
}

}  // namespace wh
