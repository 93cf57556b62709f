/*
 * Walks through a list of tutorial messages, one press at a time, and completes the level's task
 * after the last. Show builds the list and displays steps[step]; OnClick undoes that step,
 * advances the index and shows the next. ShowStep and ClosePreviousStep work as a pair through
 * previous_parent and previous_sibling_index, which hold the origin of a single lifted element, so
 * a step has to be closed before another is shown.
 */
#include "game/missions/tutorial_controller.h"

#include "engine/core/type_registry.h"
#include "game/core/main_conroller.h"
#include "game/missions/task_controller.h"

namespace wh {

void TutorialController::Describe(TypeBuilder<TutorialController>& t) {
  t.Field("message", &TutorialController::message)
      .Required()
      .Help("the message box's text")
      .Field("arrow", &TutorialController::arrow)
      .Required()
      .Help("the arrow pointing at part of the HUD")
      .Field("window", &TutorialController::window)
      .Field("clicker", &TutorialController::clicker)
      .Required()
      .Help("the full-screen button whose press advances the tutorial")
      .Field("popup", &TutorialController::popup)
      .Required()
      .Help("the message box")
      .Runtime("step", &TutorialController::step)
      .Bind("Show", &TutorialController::Show)
      .Bind("OnClick", &TutorialController::OnClick);
}

// step is not reset, so showing again before the end resumes at the same step. The empty check
// lets the first call through, when step and the list's size are both 0.
void TutorialController::Show() {
  // As written, a second Show after the last step would show a step past the end of the list.
  if (!steps.empty() && step >= static_cast<int>(steps.size())) return;
  InitSteps();
  GetObject().SetActive(true);
  ShowStep();
}

// Builds a single step from messages[0] with no arrow and no lifted button, so the first press
// already finishes the tutorial.
void TutorialController::InitSteps() {
  steps.clear();
  TutorialStep first;
  first.message = messages[0];
  first.show_arrow = false;
  steps.push_back(first);
}

void TutorialController::ShowStep() {
  const TutorialStep& s = steps[static_cast<size_t>(step)];
  message->text = s.message;
  popup->anchored_position = s.popup_position;
  arrow->GetObject().SetActive(s.show_arrow);
  if (s.show_arrow) {
    arrow->anchored_position = s.ArrowPosition();
    arrow->GetTransform().SetEulerAngles(s.ArrowRotation());
  }
  if (s.icons_parent) s.icons_parent->SetActive(true);
  if (Button* lifted = s.refered_object.Get()) {
    Object& element = lifted->GetObject();
    // Parent and index are saved before SetParent changes them; ClosePreviousStep needs both to
    // put the element back.
    previous_parent = element.Parent();
    previous_sibling_index = element.SiblingIndex();
    element.SetParent(&GetObject());  // drawn above the overlay, and pressed above it
    lifted->onClick.AddListener(this, &TutorialController::OnClick);
    clicker->SetEnabled(false);
  }
}

void TutorialController::ClosePreviousStep() {
  const TutorialStep& s = steps[static_cast<size_t>(step)];
  if (s.icons_parent) s.icons_parent->SetActive(false);
  if (Button* lifted = s.refered_object.Get()) {
    Object& element = lifted->GetObject();
    element.SetParent(previous_parent.Get());
    // The index is a position among the current parent's children, so the parent has to be
    // restored first.
    element.SetSiblingIndex(previous_sibling_index);
    lifted->onClick.RemoveListener(this, &TutorialController::OnClick);
    clicker->SetEnabled(true);
  }
}

void TutorialController::OnClick() {
  if (step >= static_cast<int>(steps.size())) return;  // a press left over from the last step
  // Has to come before the increment, because it reads steps[step] to know what to undo.
  ClosePreviousStep();
  ++step;
  if (step < static_cast<int>(steps.size())) {
    ShowStep();
    return;
  }
  MainConroller* level = MainConroller::Instance();
  if (level && level->task_controller) level->task_controller->CompleteMission();
  GetObject().SetActive(false);
  if (window) window->SetActive(false);
  if (level) level->Play(true);
}

}  // namespace wh
