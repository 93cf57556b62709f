// A call that scene data attaches to a control: "on click, call `method` of the `component` on the
// object at `target`, with these arguments". Only operations their type marks bindable may be called.
#pragma once

#include <memory>
#include <string>

#include "engine/core/describe.h"
#include "engine/core/handle.h"
#include "engine/core/json_fwd.h"

namespace wh {

class Object;
class RefResolver;
class CopyMap;

// The arguments of a bound call, kept as written in data (a list; none when empty) and converted when the
// call is made. Shared, never changed, by the copies of a control.
struct BindingArgs {
  std::shared_ptr<const Json> values;
};

template <>
struct FieldTraits<BindingArgs> {
  static Json ToJson(const BindingArgs& args);
  static void FromJson(const Json& j, BindingArgs& args, RefResolver&);
  static void Copy(BindingArgs& dst, const BindingArgs& src, const CopyMap&) { dst = src; }
};

struct UiBinding {
  Ref<Object> target;
  std::string component;  // type name, as registered
  std::string method;
  BindingArgs args;

  static void Describe(StructFields<UiBinding>& f);
};

// Makes the call. A target that no longer exists, a missing component or operation, one that is not
// bindable, or arguments that do not fit are refused with an error line naming `source` (the control).
// True when the call was made.
bool CallBinding(const UiBinding& binding, const Object& source);

}  // namespace wh
