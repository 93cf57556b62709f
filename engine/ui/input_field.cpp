/*
 * Edits a UTF-8 string by whole code points. Append and DeleteBackward both build a new string and
 * pass it to SetText, which applies the limit, updates the shown text and raises the change event.
 */
#include "engine/ui/input_field.h"

#include "engine/core/type_registry.h"

namespace wh {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte length of the first `count` code points of `utf8`.
size_t PrefixBytes(std::string_view utf8, size_t count) {
  // For "aéb" and a count of 2, the loop passes a and both bytes of é, then stops at b and returns
  // 3.
  size_t i = 0;
  for (size_t seen = 0; i < utf8.size(); ++i) {
    if (!IsContinuationByte(utf8[i]) && seen++ == count) break;
  }
  return i;
}

}  // namespace

size_t CountCodePoints(std::string_view utf8) {
  size_t count = 0;
  for (char c : utf8) count += IsContinuationByte(c) ? 0 : 1;
  return count;
}

void InputField::Describe(TypeBuilder<InputField>& t) {
  t.Inherit<Control>()
      .Field("text", &InputField::text_)
      .Field("character_limit", &InputField::character_limit)
      .Field("text_component", &InputField::text_component);
}

void InputField::SetText(std::string_view text) {
  if (character_limit > 0) text = text.substr(0, PrefixBytes(text, static_cast<size_t>(character_limit)));
  // Typing into a full field ends here, as the cut text equals the old one, so no event is raised.
  if (text == text_) return;
  text_ = text;
  ShowText();
  onValueChanged.Invoke(text_);
}

void InputField::Append(std::string_view utf8) { SetText(text_ + std::string(utf8)); }

void InputField::DeleteBackward() {
  // Steps back over continuation bytes, then over the lead byte, so a two-byte é goes whole. Empty
  // text stays empty.
  size_t end = text_.size();
  while (end > 0 && IsContinuationByte(text_[end - 1])) --end;
  if (end > 0) --end;
  SetText(text_.substr(0, end));  // a copy: SetText must not read the string it replaces
}

void InputField::ShowText() const {
  if (TextWidget* shown = text_component.Get()) shown->text = text_;
}

}  // namespace wh
