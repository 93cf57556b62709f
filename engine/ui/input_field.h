// A one-line text entry: a press focuses it, typed text is appended (up to `character_limit` characters,
// counted as Unicode code points), and editing ends with Return, Escape or a press elsewhere.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/control.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/ui_event.h"

namespace wh {

class InputField : public Control {
 public:
  int character_limit = 0;         // 0: no limit
  Ref<TextWidget> text_component;  // shows the text

  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  static void Describe(TypeBuilder<InputField>& t);
  void OnCreate() override { ShowText(); }

  const std::string& Text() const { return text_; }
  // Replaces the text (cut to the character limit); raises onValueChanged when it changes.
  void SetText(std::string_view text);
  void Append(std::string_view utf8);
  void DeleteBackward();  // the last character
  // Raises onEndEdit with the text; the UI system calls it when the field loses focus.
  void EndEdit() { onEndEdit.Invoke(text_); }

 private:
  void ShowText() const;
  std::string text_;
};

// The number of code points in `utf8`.
size_t CountCodePoints(std::string_view utf8);

}  // namespace wh
