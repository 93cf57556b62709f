/*
 * Follows an edit from the tap that focuses a field, through typed text and named keys, to the end
 * of the edit by Return or a press elsewhere. Typed text goes through the UI system to the focused
 * field, which mirrors it in a text widget and reports the final string to its listeners.
 */
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/text_widget.h"
#include "ui_fixture.h"

namespace wh::test {
namespace {

class FieldEditing : public UiFixture {
 protected:
  FieldEditing() {
    field.text_component = &shown;
    field.character_limit = 4;
    field.onEndEdit.AddListener([this](const std::string& text) { ended.push_back(text); });
  }
  // These members are initialised in order and each uses those above it, so their order must stay.
  Object& canvas = MakeCanvas();
  Object& object = MakeElement("Field", canvas, {0, 0}, {200, 40});
  InputField& field = object.AddComponent<InputField>();
  TextWidget& shown = MakeElement("Text", object, {0, 0}, {200, 40}).AddComponent<TextWidget>();
  std::vector<std::string> ended;
};

TEST_F(FieldEditing, TypingNeedsFocusAndStopsAtTheLimitInCharactersNotBytes) {
  ui.TypeText("ab");
  EXPECT_EQ(field.Text(), "");
  Tap({10, 10});
  EXPECT_EQ(ui.FocusedField(), &field);
  ui.TypeText("第");
  ui.TypeText("3关");
  // "第3关" is three characters but seven bytes; a limit counted in bytes would have cut it.
  ui.TypeText("ab");  // one character left: "a"
  EXPECT_EQ(field.Text(), "第3关a");
  EXPECT_EQ(CountCodePoints(field.Text()), 4u);
  EXPECT_EQ(shown.text, "第3关a");
  ui.EditKey("Backspace");
  ui.EditKey("Backspace");
  EXPECT_EQ(field.Text(), "第3");  // a whole three-byte character went
  ui.EditKey("Return");
  EXPECT_EQ(ended, (std::vector<std::string>{"第3"}));
  EXPECT_EQ(ui.FocusedField(), nullptr);
  ui.TypeText("x");
  EXPECT_EQ(field.Text(), "第3");
}

TEST_F(FieldEditing, APressElsewhereEndsTheEdit) {
  Tap({10, 10});
  ui.TypeText("12");
  Tap({10, 10});  // pressing the field again keeps editing
  EXPECT_TRUE(ended.empty());
  Tap({600, 600});  // empty screen
  EXPECT_EQ(ended, (std::vector<std::string>{"12"}));
  field.SetText("很长的一段文字");
  // SetText obeys the limit too, keeping four of the seven characters.
  EXPECT_EQ(field.Text(), "很长的一");
}

}  // namespace
}  // namespace wh::test
