/*
 * Keeps a scene-written call as names and raw JSON, and resolves both only when the call is made.
 * CallBinding goes from the target handle to a component by type name, then to a method by name,
 * and leaves the argument conversion to the method's invoker. Each failed step logs one line and
 * returns false.
 */
#include "engine/ui/ui_binding.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace wh {

void UiBinding::Describe(StructFields<UiBinding>& f) {
  f.Field("target", &UiBinding::target)
      .Field("component", &UiBinding::component)
      .Field("method", &UiBinding::method)
      .Field("args", &UiBinding::args);
}

Json FieldTraits<BindingArgs>::ToJson(const BindingArgs& args) {
  return args.values ? *args.values : Json::array();
}

void FieldTraits<BindingArgs>::FromJson(const Json& j, BindingArgs& args, RefResolver&) {
  if (!j.is_array()) throw FieldError("expected a list of arguments, found " + JsonTypeName(j));
  args.values = std::make_shared<const Json>(j);
}

bool CallBinding(const UiBinding& binding, const Object& source) {
  auto refuse = [&](std::string_view why) {
    Log::Error("{}: cannot call {}.{}: {}", source.Path(), binding.component, binding.method, why);
    return false;
  };
  Object* target = binding.target.Get();
  if (!target) return refuse("the target object no longer exists");
  Component* component = nullptr;
  // The names must be equal, so a component is not found by the name of a base type, and of two
  // with the same type the first is called.
  for (const auto& c : target->Components()) {
    if (c->Type().Name() == binding.component) {
      component = c.get();
      break;
    }
  }
  if (!component) return refuse(fmt::format("\"{}\" has no component of that type", target->Path()));
  const MethodInfo* method = component->Type().FindMethod(binding.method);
  if (!method) return refuse("the component type has no operation of that name");
  if (!method->bindable) return refuse("the operation is not bindable (its type must describe it with Bind)");
  // Only FieldError becomes a refusal; another exception from the operation passes on to the
  // caller.
  try {
    method->invoke(*component, binding.args.values ? *binding.args.values : Json::array());
  } catch (const FieldError& e) {
    return refuse(e.what());
  }
  return true;
}

}  // namespace wh
