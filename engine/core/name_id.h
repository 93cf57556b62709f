// Interned names: each distinct text gets a small number the first time it is seen, so that code on
// per-frame paths stores and compares numbers instead of strings (routine names, animator parameters,
// animation-event operations). The table is process-wide, main thread only, and only grows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wh {

class NameId {
 public:
  NameId() = default;  // no name: equal to no interned text
  // Interns `name`. Allocates only the first time a text is seen; keep the id where a name is used
  // every frame.
  explicit NameId(std::string_view name);
  // The id of a text already interned, or no name. Never allocates.
  static NameId Find(std::string_view name);

  const std::string& Str() const;  // empty for no name
  bool IsNone() const { return value_ == 0; }
  friend bool operator==(NameId, NameId) = default;

 private:
  uint32_t value_ = 0;
};

}  // namespace wh
