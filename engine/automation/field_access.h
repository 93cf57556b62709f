// Reading and writing fields by name for the automation console: a scene object's own fields (name,
// active, position, ...) and a component's described fields. A dotted name ("stats.hunger", "position.1")
// reaches into the field's JSON by member name or list index; a write replaces that part and writes the
// whole field back through its description. Failures throw FieldError with a message for the reply.
#pragma once

#include "engine/core/fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace wh {

class Object;
class Component;
class Engine;

// Resolves object paths in written values and call arguments against the loaded scene and the survivors,
// at once.
class SceneRefs : public RefResolver {
 public:
  explicit SceneRefs(const Engine& engine) : engine_(engine) {}
  void Resolve(const std::string& path, std::function<void(Object&)> assign) override;

 private:
  const Engine& engine_;
};

// The names `GetObjectField` knows, in the order an empty field name lists them.
const std::vector<std::string>& ObjectFieldNames();

// An empty `field` gives every field as one JSON object.
Json GetObjectField(const Object& object, std::string_view field);
void SetObjectField(Object& object, std::string_view field, const Json& value);

// The first component on `object` whose registered type name is `type`, or nullptr.
Component* FindComponentOfType(const Object& object, std::string_view type);

// Described fields, runtime ones included, and "enabled". An empty `field` gives them all.
Json GetComponentField(const Component& component, std::string_view field);
// Object references in `value` are paths resolved at once against the engine's loaded scene and survivors.
// A value the field refuses leaves the component as it was.
void SetComponentField(Component& component, std::string_view field, const Json& value);

}  // namespace wh
