// An object's path ("Root/Child/Leaf", as Object::Path gives it) written straight into a format's output, so
// that a log line naming an object builds no string: Log::Info("{} fell", PathOf{object}).
#pragma once

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/object.h"

namespace wh {

struct PathOf {
  const Object& object;
};

}  // namespace wh

template <>
struct fmt::formatter<wh::PathOf> : fmt::formatter<fmt::string_view> {
  auto format(const wh::PathOf& path, fmt::format_context& ctx) const {
    return Write(path.object, ctx.out());
  }

 private:
  static fmt::format_context::iterator Write(const wh::Object& object, fmt::format_context::iterator out) {
    if (const wh::Object* parent = object.Parent()) {
      out = Write(*parent, out);
      *out++ = '/';
    }
    return std::copy(object.Name().begin(), object.Name().end(), out);
  }
};
