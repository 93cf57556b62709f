/*
 * Walks the canvases recursively to rebuild two flat lists, one of items to draw and one of
 * elements that can be hit, both in drawing order. Hit tests read the second list backwards and
 * then climb the parents to find the control that owns the element. A press is remembered by
 * pointer id with a handle to its control, so later moves and the release go to that control
 * wherever the pointer is. Layout is redone on demand by the calls that need it, so positions are
 * tested against the current scene.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dot_cloud.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image_widget.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_widget.h"

namespace wh {
namespace {

bool SameKey(std::string_view a, std::string_view b) {
  // The four-iterator form of equal also compares lengths, and the unsigned char parameters keep
  // tolower away from negative values, for which it is undefined.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Component lookups here walk the list by hand: GetComponents would allocate on every pass.
LayoutGroup* EnabledLayoutGroup(const Object& object) {
  for (const auto& component : object.Components()) {
    auto* group = dynamic_cast<LayoutGroup*>(component.get());
    if (group && group->Enabled()) return group;
  }
  return nullptr;
}

}  // namespace

void UiSystem::UpdateLayout() {
  nodes_.clear();
  draw_.clear();
  Canvas::ActiveCanvases(engine_, canvases_);
  // A canvas inside another one is laid out as part of the outer one.
  std::erase_if(canvases_, [](Canvas* c) {
    // The search starts at the parent so that a canvas does not find itself and get dropped.
    Object* parent = c->GetObject().Parent();
    return parent && parent->GetComponentInParent<Canvas>();
  });
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sorting_order < b->sorting_order; });
  for (Canvas* canvas : canvases_) {
    // Layout works in canvas units: a 1280x720 screen at scale 2 is laid out as 640x360, and
    // LayOut multiplies each rectangle back to pixels.
    float scale = canvas->ScaleFor(screen_size_);
    LayOut(canvas->GetObject(), UiRect{{0.0f, 0.0f}, screen_size_ / scale}, scale);
  }
}

// `rect` is in canvas units; `scale` turns them into screen pixels.
void UiSystem::LayOut(Object& object, const UiRect& rect, float scale) {
  RectTransform* rect_transform = object.GetComponent<RectTransform>();
  UiRect screen = rect.Scaled(scale);
  if (rect_transform) rect_transform->SetLayoutResult(screen, scale);
  // The slider moves its fill and handle before they are laid out below.
  if (Slider* slider = object.GetComponent<Slider>(); slider && slider->IsActiveAndEnabled()) {
    slider->UpdateVisuals();
  }

  bool catches = false;
  AddGraphics(object, rect_transform, screen, scale, catches);
  // Added before the children, so the backward walk in TopObjectAt meets a child before its
  // parent. AddGraphics has to run first because it fills in `catches`.
  nodes_.push_back({&object, screen, catches});

  LayoutGroup* group = EnabledLayoutGroup(object);
  if (group) group->BeginLayout(rect);
  for (const auto& child : object.Children()) {
    if (!child->ActiveSelf()) continue;
    // A disabled nested canvas hides its whole subtree; an enabled one is laid out here like an
    // ordinary element, with the outer canvas's scale.
    if (Canvas* nested = child->GetComponent<Canvas>(); nested && !nested->Enabled()) continue;
    RectTransform* child_rect = child->GetComponent<RectTransform>();
    if (!child_rect) continue;  // not a UI element: neither it nor its subtree is laid out
    // NextChild is reached only by children that passed the checks above, so a skipped child takes
    // up no place in the group.
    LayOut(*child, group ? group->NextChild(child_rect->SizeIn(rect)) : child_rect->Place(rect), scale);
  }
}

void UiSystem::AddGraphics(Object& object, const RectTransform* rect, const UiRect& screen, float scale,
                           bool& catches) {
  const Button* button = object.GetComponent<Button>();
  for (const auto& component : object.Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    // `interactable` is not looked at here: a control that refuses presses still catches them, and
    // keeps them from whatever lies beneath it.
    if (dynamic_cast<const Control*>(component.get())) {
      catches = true;  // a control takes presses on its whole rectangle, with or without a graphic
      continue;
    }
    auto* graphic = dynamic_cast<const Graphic*>(component.get());
    if (!graphic) continue;
    // Set before the test for a drawable kind, so a graphic that adds nothing to the drawing list
    // can still catch presses.
    catches = catches || graphic->raycast_target;
    UiDrawItem item;
    item.image = dynamic_cast<const ImageWidget*>(graphic);
    item.text = dynamic_cast<const TextWidget*>(graphic);
    item.dots = dynamic_cast<const DotCloud*>(graphic);
    if (!item.image && !item.text && !item.dots) continue;
    item.rect = screen;
    if (rect) item.pivot = rect->pivot;
    item.rotation_degrees = object.GetTransform().EulerAngles().z;
    item.color = graphic->color * (button ? button->Tint() : glm::vec4(1.0f));
    if (item.image) item.fill_amount = std::clamp(item.image->fill_amount, 0.0f, 1.0f);
    item.scale = scale;
    draw_.push_back(item);
  }
}

// The list is refilled by every layout pass, and the pointer calls run those too, so finish with
// the reference before passing on input.
const std::vector<UiDrawItem>& UiSystem::DrawList() {
  UpdateLayout();
  return draw_;
}

Object* UiSystem::TopObjectAt(glm::vec2 position) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (it->catches_presses && it->rect.Contains(position)) return it->object;
  }
  return nullptr;
}

// The nearest control at or above the element that was hit: a press on a button's label or icon
// belongs to the button.
Control* UiSystem::OwnerControl(Object* hit) {
  // A disabled control is passed over and the climb goes on to its ancestors, but one that is
  // merely not interactable is returned and ends the search.
  for (Object* o = hit; o; o = o->Parent()) {
    for (const auto& component : o->Components()) {
      auto* control = dynamic_cast<Control*>(component.get());
      if (control && control->IsActiveAndEnabled()) return control;
    }
  }
  return nullptr;
}

Object* UiSystem::ObjectAt(glm::vec2 position) {
  UpdateLayout();
  return TopObjectAt(position);
}

Control* UiSystem::ControlAt(glm::vec2 position) { return OwnerControl(ObjectAt(position)); }

UiSystem::Press* UiSystem::FindPress(PointerId id) {
  for (Press& press : presses_) {
    if (press.id == id) return &press;
  }
  return nullptr;
}

InputField* UiSystem::FocusedField() const { return focused_.Get(); }

// The handle is cleared before EndEdit, so listeners that run from it find no focused field and
// cannot end the same edit twice.
void UiSystem::LoseFocus() {
  InputField* field = focused_.Get();
  focused_.Reset();
  if (field) field->EndEdit();
}

bool UiSystem::PointerDown(PointerId id, glm::vec2 position) {
  if (FindPress(id)) EndPress(id, position, false);  // its release was lost
  Control* control = ControlAt(position);
  // Comes before the `interactable` test, so a press on empty space or on a control that refuses
  // it also ends the editing. Pressing the focused field itself keeps the focus.
  if (focused_.Get() && focused_.Get() != control) {
    LoseFocus();
    if (control && !control->IsActiveAndEnabled())
      control = nullptr;  // the end-of-edit listeners may hide it
  }
  if (!control || !control->interactable) return false;
  // Recorded before the control is told, so a handler that calls CancelPointers finds this press
  // and ends it.
  presses_.push_back({id, control, position});
  if (auto* field = dynamic_cast<InputField*>(control)) focused_ = field;
  control->PointerPressed(id, position);
  return true;
}

void UiSystem::PointerMove(PointerId id, glm::vec2 position) {
  Press* press = FindPress(id);
  if (!press) return;
  // Stored even if the control cannot take the drag at the moment, because CancelPointers uses it
  // as the release position.
  press->position = position;
  Control* control = press->control.Get();
  if (!control || !control->IsActiveAndEnabled() || !control->interactable) return;
  UpdateLayout();
  control->PointerDragged(id, position);
}

void UiSystem::PointerUp(PointerId id, glm::vec2 position) { EndPress(id, position, true); }

void UiSystem::EndPress(PointerId id, glm::vec2 position, bool allow_click) {
  Press* press = FindPress(id);
  if (!press) return;
  // Copied out because the erase below invalidates `press`.
  Ref<Control> target = press->control;
  presses_.erase(presses_.begin() + (press - presses_.data()));  // before the call, which may press again
  Control* control = target.Get();
  if (!control) return;
  // With `allow_click` false the hit test, and its layout pass, is skipped. Otherwise the release
  // counts as inside when the top element belongs to the same control, its label for instance. The
  // control is told of the release in either case, even if it has been disabled since the press.
  bool inside = allow_click && ControlAt(position) == control;
  control->PointerReleased(id, position, inside);
}

// EndPress removes the entry before it calls the control, so the list shrinks on each turn, and
// handlers that change it do not upset an iterator.
void UiSystem::CancelPointers() {
  while (!presses_.empty()) EndPress(presses_.back().id, presses_.back().position, false);
}

void UiSystem::AppPause(bool paused) {
  if (paused) CancelPointers();
}

bool UiSystem::Click(Object& object, std::string* why) {
  auto refuse = [&](std::string reason) {
    if (why) *why = object.Path() + " " + reason;
    return false;
  };
  Control* control = object.GetComponent<Control>();
  if (!control) return refuse("has no control (button, slider, input field or stick)");
  if (!object.ActiveInHierarchy()) return refuse("is not active");
  if (!control->IsActiveAndEnabled()) return refuse("has its control disabled");
  if (!control->interactable) return refuse("is not interactable");
  UpdateLayout();
  // An object missing from the fresh list was not reached by the walk, for example because an
  // ancestor has no RectTransform or its canvas is disabled.
  auto node = std::find_if(nodes_.begin(), nodes_.end(), [&](const Node& n) { return n.object == &object; });
  if (node == nodes_.end()) return refuse("is not on a shown canvas");
  glm::vec2 centre = node->rect.Centre();
  Object* top = TopObjectAt(centre);
  // The control is enabled, so its own node catches presses; finding nothing at all at the centre
  // therefore means that its rectangle does not even contain its own centre.
  if (OwnerControl(top) != control) {
    return refuse(top ? "is covered by " + top->Path() : "has an empty rectangle");
  }
  // Uses the ordinary pointer path, so focus changes and end-of-edit listeners happen as they do
  // for a real press.
  PointerDown(kConsolePointer, centre);
  PointerUp(kConsolePointer, centre);
  return true;
}

void UiSystem::TypeText(std::string_view utf8) {
  InputField* field = focused_.Get();
  // A field that is disabled while focused keeps the focus but ignores typing until it is enabled
  // again.
  if (field && field->IsActiveAndEnabled() && field->interactable) field->Append(utf8);
}

void UiSystem::EditKey(std::string_view key) {
  InputField* field = focused_.Get();
  if (!field || !field->IsActiveAndEnabled() || !field->interactable) return;
  if (SameKey(key, "Backspace")) {
    field->DeleteBackward();
  } else if (SameKey(key, "Return") || SameKey(key, "Keypad Enter") || SameKey(key, "Escape")) {
    LoseFocus();
  }
}

}  // namespace wh
