/*
 * Reads and writes object and component fields by dotted name, with JSON as the common form. Both
 * directions split the name, fetch the whole value of its first part and descend along the rest. A
 * read returns the part it reaches; a write replaces that part in the fetched copy and hands the
 * whole value back to the field. Object fields come from a table of getters and setters, component
 * fields from the type's description, with "enabled" handled apart.
 */
#include "engine/automation/field_access.h"

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

#include <fmt/format.h>

#include <charconv>

namespace wh {
namespace {

struct DottedName {
  std::string head;
  std::vector<std::string> rest;
};

// "stats.hunger" gives the head "stats" and the rest {"hunger"}. Empty parts are refused, so "",
// ".a", "a..b" and "a." all throw; a caller that gives the empty name a meaning must test for it
// first.
DottedName Split(std::string_view field) {
  DottedName out;
  size_t start = 0;
  while (true) {
    size_t dot = field.find('.', start);
    std::string_view part = field.substr(start, dot - start);  // to the end when there is no dot
    if (part.empty()) throw FieldError(fmt::format("field name \"{}\" has an empty part", field));
    if (start == 0) {
      out.head = part;
    } else {
      out.rest.emplace_back(part);
    }
    if (dot == std::string_view::npos) return out;
    start = dot + 1;
  }
}

// Walks from the field's JSON along `name.rest`: a member name in an object, an index in a list.
Json& Descend(Json& root, const DottedName& name) {
  // The result points into `root`, so assigning to it edits that JSON. With no further parts it is
  // `root` itself and an assignment replaces the whole value. A missing member is an error and is
  // never added.
  Json* at = &root;
  std::string reached = name.head;
  for (const std::string& part : name.rest) {
    if (at->is_object()) {
      auto it = at->find(part);
      if (it == at->end()) throw FieldError(fmt::format("{} has no member \"{}\"", reached, part));
      at = &*it;
    } else if (at->is_array()) {
      size_t index = 0;
      auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), index);
      // The whole part must be an index: "1x" stops at the x, "-1" does not parse as unsigned, and
      // "3" is past the end of a list of three.
      if (error != std::errc() || end != part.data() + part.size() || index >= at->size()) {
        throw FieldError(
            fmt::format("{} is a list of {}: \"{}\" is not an index in it", reached, at->size(), part));
      }
      at = &(*at)[index];
    } else {
      throw FieldError(fmt::format("{} is {}, which has no parts", reached, JsonTypeName(*at)));
    }
    reached += "." + part;
  }
  return *at;
}

// Object fields hold no references that data could name, so none are resolved here.
struct NoRefs : RefResolver {
  void Resolve(const std::string&, std::function<void(Object&)>) override {
    throw FieldError("references are not values of this field");
  }
};

// Converts into a temporary, so a caller applies the value only once the conversion has succeeded.
template <typename T>
T Parse(const Json& value) {
  T out{};
  NoRefs none;
  FieldTraits<T>::FromJson(value, out, none);
  return out;
}

Json Vec(const glm::vec3& v) { return FieldTraits<glm::vec3>::ToJson(v); }

// Takes a layer's name or its number, though the getter gives only the number. Both forms are
// checked before the object changes.
void SetLayer(Object& object, const Json& value) {
  if (value.is_string()) {
    int layer = Layers::FromName(value.get<std::string>());
    if (layer < 0) throw FieldError(fmt::format("no layer is named \"{}\"", value.get<std::string>()));
    object.SetLayer(layer);
    return;
  }
  int layer = Parse<int>(value);
  if (layer < 0 || layer >= Layers::kCount) throw FieldError("a layer is 0 to 31");
  object.SetLayer(layer);
}

// Takes null for no parent, or the parent's path: the same two forms the getter gives.
void SetParent(Object& object, const Json& value) {
  if (value.is_null()) {
    object.SetParent(nullptr);
    return;
  }
  std::string path = Parse<std::string>(value);
  Object* parent = object.GetEngine().FindPath(path);
  if (!parent) throw FieldError(fmt::format("no object at \"{}\"", path));
  // Either case would close the hierarchy into a loop, so it is refused before the object is
  // moved.
  if (parent == &object || parent->IsChildOf(object)) {
    throw FieldError(fmt::format("\"{}\" is the object itself or inside it", path));
  }
  object.SetParent(parent);
}

struct ObjectField {
  const char* name;
  Json (*get)(const Object&);
  void (*set)(Object&, const Json&);  // nullptr: read-only
};

// The order here is the order of ObjectFieldNames. A setter gets the field's whole JSON value,
// never a part of it, and converts and checks it before touching the object, so a refused value
// changes nothing.
const ObjectField kObjectFields[] = {
    {"name", [](const Object& o) -> Json { return o.Name(); },
     [](Object& o, const Json& v) {
       std::string name = Parse<std::string>(v);
       if (name.empty()) throw FieldError("a name cannot be empty");
       o.SetName(std::move(name));
     }},
    {"active", [](const Object& o) -> Json { return o.ActiveSelf(); },
     [](Object& o, const Json& v) { o.SetActive(Parse<bool>(v)); }},
    {"active_in_hierarchy", [](const Object& o) -> Json { return o.ActiveInHierarchy(); }, nullptr},
    {"tag", [](const Object& o) -> Json { return o.Tag(); },
     [](Object& o, const Json& v) { o.SetTag(Parse<std::string>(v)); }},
    {"layer", [](const Object& o) -> Json { return o.Layer(); }, SetLayer},
    {"position", [](const Object& o) { return Vec(o.GetTransform().Position()); },
     [](Object& o, const Json& v) { o.GetTransform().SetPosition(Parse<glm::vec3>(v)); }},
    {"local_position", [](const Object& o) { return Vec(o.GetTransform().LocalPosition()); },
     [](Object& o, const Json& v) { o.GetTransform().SetLocalPosition(Parse<glm::vec3>(v)); }},
    {"rotation_euler", [](const Object& o) { return Vec(o.GetTransform().EulerAngles()); },
     [](Object& o, const Json& v) { o.GetTransform().SetEulerAngles(Parse<glm::vec3>(v)); }},
    {"local_scale", [](const Object& o) { return Vec(o.GetTransform().LocalScale()); },
     [](Object& o, const Json& v) { o.GetTransform().SetLocalScale(Parse<glm::vec3>(v)); }},
    {"parent", [](const Object& o) { return o.Parent() ? Json(o.Parent()->Path()) : Json(nullptr); },
     SetParent},
    {"children",
     [](const Object& o) {
       Json paths = Json::array();
       for (auto& child : o.Children()) paths.push_back(child->Path());
       return paths;
     },
     nullptr},
};

const ObjectField& FindObjectField(const std::string& name) {
  for (const ObjectField& f : kObjectFields) {
    if (name == f.name) return f;
  }
  throw FieldError(fmt::format("objects have no field \"{}\" (a component field needs \"component\")", name));
}

}  // namespace

// `assign` runs before this returns, and does not run at all when the path finds nothing.
void SceneRefs::Resolve(const std::string& path, std::function<void(Object&)> assign) {
  Object* target = engine_.FindPath(path);
  if (!target) throw FieldError(fmt::format("no object at \"{}\"", path));
  assign(*target);
}

const std::vector<std::string>& ObjectFieldNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const ObjectField& f : kObjectFields) out.emplace_back(f.name);
    return out;
  }();
  return names;
}

Json GetObjectField(const Object& object, std::string_view field) {
  if (field.empty()) {
    Json all = Json::object();
    for (const ObjectField& f : kObjectFields) all[f.name] = f.get(object);
    return all;
  }
  DottedName name = Split(field);
  Json whole = FindObjectField(name.head).get(object);
  return Descend(whole, name);
}

// Setting "position.1" to 5 on [1, 2, 3] reads the list, makes it [1, 5, 3] and sets the whole
// position, so the other two parts are written back as they were read.
void SetObjectField(Object& object, std::string_view field, const Json& value) {
  if (field.empty()) throw FieldError("name the field to set");
  DottedName name = Split(field);
  const ObjectField& f = FindObjectField(name.head);
  if (!f.set) throw FieldError(fmt::format("{} is read-only", name.head));
  Json whole = f.get(object);
  Descend(whole, name) = value;
  // Only the setter's errors get the field name put in front; those from Descend already name the
  // place they reached.
  try {
    f.set(object, whole);
  } catch (const FieldError& e) {
    throw FieldError(fmt::format("{}: {}", field, e.what()));
  }
}

Component* FindComponentOfType(const Object& object, std::string_view type) {
  for (auto& c : object.Components()) {
    if (c->Type().Name() == type) return c.get();
  }
  return nullptr;
}

Json GetComponentField(const Component& component, std::string_view field) {
  const TypeInfo& type = component.Type();
  if (field.empty()) {
    Json all = Json::object();
    all["enabled"] = component.Enabled();
    all.update(type.FieldsToJson(component, true));
    return all;
  }
  DottedName name = Split(field);
  Json whole;
  // "enabled" is read from the component itself and is not looked up among the type's described
  // fields.
  if (name.head == "enabled") {
    whole = component.Enabled();
  } else {
    const MemberField<Component>* f = type.FindField(name.head);
    if (!f) throw FieldError(fmt::format("{} has no field \"{}\"", type.Name(), name.head));
    whole = f->to_json(component);
  }
  return Descend(whole, name);
}

void SetComponentField(Component& component, std::string_view field, const Json& value) {
  const TypeInfo& type = component.Type();
  if (field.empty()) throw FieldError("name the field to set");
  DottedName name = Split(field);
  // A null `f` means either "enabled" or an unknown name. The check below throws for the unknown
  // one, so after it null stands for "enabled" alone.
  const MemberField<Component>* f = name.head == "enabled" ? nullptr : type.FindField(name.head);
  if (!f && name.head != "enabled") {
    throw FieldError(fmt::format("{} has no field \"{}\"", type.Name(), name.head));
  }
  try {
    if (!f) {
      Json whole = component.Enabled();
      Descend(whole, name) = value;
      component.SetEnabled(Parse<bool>(whole));
      return;
    }
    Json whole = f->to_json(component);
    Descend(whole, name) = value;
    // Paths are resolved during from_json, so one that finds no object already fails on the
    // scratch component, before the real one is written.
    SceneRefs refs(component.GetEngine());
    // Tried on a fresh component first: a list or struct that fails half-way through must not leave
    // the real one half-written.
    std::unique_ptr<Component> scratch = type.Create();
    f->from_json(*scratch, whole, refs);
    f->from_json(component, whole, refs);
  } catch (const FieldError& e) {
    throw FieldError(fmt::format("{}.{}: {}", type.Name(), field, e.what()));
  }
}

}  // namespace wh
