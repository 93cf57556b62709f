// A call that scene data attaches to a control: "on click, call `method` of the `component` on the
// object at `target`, with these arguments". Only operations their type marks bindable may be called.
#pragma once

#include <string>

#include "engine/core/fields.h"
#include "engine/core/handle.h"

namespace wh {

class Object;

// The arguments of a bound call, kept as written in data (a list) and converted when the call is made.
struct BindingArgs {
  Json values = Json::array();
};

template <>
struct FieldTraits<BindingArgs> : PlainCopy<BindingArgs> {
  static Json ToJson(const BindingArgs& args) { return args.values; }
  static void FromJson(const Json& j, BindingArgs& args, RefResolver&) {
    if (!j.is_array()) throw FieldError("expected a list of arguments, found " + JsonTypeName(j));
    args.values = j;
  }
};

struct UiBinding {
  Ref<Object> target;
  std::string component;  // type name, as registered
  std::string method;
  BindingArgs args;

  static void Describe(StructFields<UiBinding>& f) {
    f.Field("target", &UiBinding::target)
        .Field("component", &UiBinding::component)
        .Field("method", &UiBinding::method)
        .Field("args", &UiBinding::args);
  }
};

// Makes the call. A target that no longer exists, a missing component or operation, one that is not
// bindable, or arguments that do not fit are refused with an error line naming `source` (the control).
// True when the call was made.
bool CallBinding(const UiBinding& binding, const Object& source);

}  // namespace wh
