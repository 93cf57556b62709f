// Parsing JSON text from files and command lines. The nesting is bounded before the library sees the
// text, so that no input can exhaust the stack in the code that walks, copies or prints the result.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/fields.h"

namespace wh {

// Deeper than any file of ours needs (a scene object nests three levels per level of children).
constexpr int kMaxJsonDepth = 256;

// Text that is not usable JSON. The message is the reason only, without the library's prefix; `line`
// and `column` are 1-based (0 when the library gives no place, as for a number too large for a double).
class JsonTextError : public std::runtime_error {
 public:
  JsonTextError(const std::string& reason, size_t line, size_t column)
      : std::runtime_error(reason), line(line), column(column) {}
  size_t line;
  size_t column;
};

// The parsed value; throws JsonTextError for a syntax error, a number that overflows a double, or nesting
// deeper than `max_depth` lists and objects.
Json ParseJsonText(std::string_view text, int max_depth = kMaxJsonDepth);

// The library's exception text without its "[json.exception.type_error.302] " prefix.
std::string JsonReason(const std::exception& e);

}  // namespace wh
