#include "engine/core/json_text.h"

namespace wh {
namespace {

struct Place {
  size_t line = 1, column = 1;
};

Place PlaceOf(std::string_view text, size_t offset) {
  Place place;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else {
      ++place.column;
    }
  }
  return place;
}

// Where the nesting first goes deeper than `max_depth`, or npos. Brackets inside strings do not count.
size_t TooDeepAt(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string JsonReason(const std::exception& e) {
  std::string what = e.what();
  if (what.rfind("[json.exception.", 0) == 0) {
    size_t cut = what.find("] ");
    if (cut != std::string::npos) what = what.substr(cut + 2);
  }
  return what;
}

Json ParseJsonText(std::string_view text, int max_depth) {
  if (size_t at = TooDeepAt(text, max_depth); at != std::string_view::npos) {
    Place place = PlaceOf(text, at);
    throw JsonTextError("lists and objects nested deeper than " + std::to_string(max_depth), place.line,
                        place.column);
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // The library's message repeats the place ("parse error at line L, column C: <reason>"): keep the reason.
    std::string what = JsonReason(e);
    size_t place_at = what.find("column ");
    size_t cut = place_at == std::string::npos ? std::string::npos : what.find(": ", place_at);
    if (cut != std::string::npos) what = what.substr(cut + 2);
    Place place = PlaceOf(text, e.byte == 0 ? 0 : e.byte - 1);
    throw JsonTextError(what, place.line, place.column);
  } catch (const Json::exception& e) {
    throw JsonTextError(JsonReason(e), 0, 0);  // a number too large for a double
  }
}

}  // namespace wh
