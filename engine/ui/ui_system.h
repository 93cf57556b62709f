// Lays out the screen-space UI, lists what is visible in drawing order for the renderer, and sends
// pointer presses to controls. Canvases draw by sorting order (ties: the order they became active),
// and inside a canvas parents draw before their children and earlier siblings before later ones; a
// press goes to what is drawn on top. Pointer calls act at once (the window code calls them from its
// event loop, the automation console through Click); nothing happens in the frame hooks.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/control.h"
#include "engine/ui/rect_transform.h"

namespace wh {

class Canvas;
class DotCloud;
class ImageWidget;
class InputField;
class TextWidget;

// One visible image or text, as the renderer draws it. Valid until the next layout pass.
struct UiDrawItem {
  const ImageWidget* image = nullptr;  // exactly one of image, text and dots is set
  const TextWidget* text = nullptr;
  const DotCloud* dots = nullptr;
  UiRect rect;                    // screen pixels, y down
  glm::vec2 pivot{0.5f};          // 0..1 in the rectangle, (0, 0) top-left
  float rotation_degrees = 0.0f;  // the object's turn about z, clockwise on screen about the pivot
  glm::vec4 color{1.0f};          // the graphic's colour times the tint of a button on the same object
  float fill_amount = 1.0f;       // images: the fill amount clamped to 0..1
  float scale = 1.0f;             // screen pixels per canvas unit (a text's pixel size is font_size * scale)
};

class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine) : engine_(engine) {}
  Engine& GetEngine() const { return engine_; }

  // The screen (window drawable) size in pixels; pointer positions use the same pixels.
  void SetScreenSize(glm::vec2 pixels) { screen_size_ = pixels; }
  glm::vec2 ScreenSize() const { return screen_size_; }

  // A press lands on the control owning the top-most element under the pointer that catches presses
  // (a raycast-target graphic, or a control's own rectangle). True when that control took it: it is
  // interactable. Pressing anywhere else ends the editing of a focused input field.
  bool PointerDown(PointerId id, glm::vec2 position);
  void PointerMove(PointerId id, glm::vec2 position);
  // A button clicks when the release is over it (nothing on top of it there).
  void PointerUp(PointerId id, glm::vec2 position);
  // Ends every press without clicking (the application was paused, say).
  void CancelPointers();

  // Presses and releases the centre of `object`'s control as a pointer would. False, with the reason
  // in `why` when given, when it has no control, is inactive, disabled, not interactable, not on a
  // shown canvas, or covered there by something else.
  bool Click(Object& object, std::string* why = nullptr);

  // Typed text and editing keys ("Backspace", "Return", "Keypad Enter", "Escape") for the focused field.
  void TypeText(std::string_view utf8);
  void EditKey(std::string_view key);
  InputField* FocusedField() const;

  // The top-most element at `position` that catches presses, and the control a press there goes to.
  Object* ObjectAt(glm::vec2 position);
  Control* ControlAt(glm::vec2 position);

  // Recomputes every rectangle, the drawing list and the hit list from the current scene.
  void UpdateLayout();
  // The visible images and texts in drawing order, freshly laid out.
  const std::vector<UiDrawItem>& DrawList();

  void AppPause(bool paused) override;

 private:
  struct Node {
    Object* object;
    UiRect rect;  // screen pixels
    bool catches_presses;
  };
  struct Press {
    PointerId id;
    Ref<Control> control;
    glm::vec2 position;
  };

  void LayOut(Object& object, const UiRect& rect, float scale);
  void AddGraphics(Object& object, const RectTransform* rect, const UiRect& screen, float scale,
                   bool& catches);
  Object* TopObjectAt(glm::vec2 position) const;
  static Control* OwnerControl(Object* hit);
  Press* FindPress(PointerId id);
  void EndPress(PointerId id, glm::vec2 position, bool allow_click);
  void LoseFocus();

  Engine& engine_;
  glm::vec2 screen_size_{1280.0f, 720.0f};
  std::vector<Canvas*> canvases_;
  std::vector<Node> nodes_;  // drawing order
  std::vector<UiDrawItem> draw_;
  std::vector<Press> presses_;
  Ref<InputField> focused_;
};

}  // namespace wh
