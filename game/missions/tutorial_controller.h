// The tutorial overlay of the level: a message box, an optional arrow pointing at part of the HUD, and an
// optional HUD element lifted above the overlay so that only it can be pressed. The player steps through;
// after the last step the level's task is completed and the game resumes.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_widget.h"

namespace wh {

class TutorialController : public Component {
 public:
  struct TutorialStep {
    std::string message;
    glm::vec3 arrow_value{0.0f};  // x, y: the arrow's anchored position; z: its turn on screen, degrees
    Ref<Button> refered_object;   // lifted above the overlay for the step; pressing it advances
    Ref<Object> icons_parent;     // shown during the step
    bool show_arrow = true;
    glm::vec2 popup_position{0.0f};  // the message box's anchored position

    glm::vec2 ArrowPosition() const { return {arrow_value.x, arrow_value.y}; }
    glm::vec3 ArrowRotation() const { return {0.0f, 0.0f, arrow_value.z}; }
  };

  static constexpr const char* kMessage =
      "点按地图将其打开。 点击任务按钮查看当前目标。 点按您的头像以打开特征菜单。";

  Ref<TextWidget> message;   // the message box's text
  Ref<RectTransform> arrow;  // the arrow
  Ref<Object> window;        // closed together with the tutorial
  Ref<Button> clicker;       // the full-screen button whose press advances; bound to OnClick in the scene
  Ref<RectTransform> popup;  // the message box
  std::vector<TutorialStep> steps;
  int step = 0;                 // the step shown
  Ref<Object> previous_parent;  // where the lifted element came from
  int previous_sibling_index = 0;
  std::vector<std::string> messages{kMessage};  // the built-in steps' texts

  static void Describe(TypeBuilder<TutorialController>& t);

  // Builds the steps, shows the overlay and the current step. Once the tutorial has finished it does
  // nothing: the level's task was completed by it already.
  void Show();
  // Closes the step shown and shows the next, or finishes the tutorial after the last.
  void OnClick();
  void InitSteps();
  void ShowStep();
  void ClosePreviousStep();
};

}  // namespace wh
