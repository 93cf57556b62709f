/*
 * Holds the component types in function-local tables, found by name or by C++ type, and carries
 * out what a TypeInfo offers once it is filled in. Registry::Add takes ownership of each
 * description; from then on callers get plain pointers to it. Create and FieldsToJson work through
 * the callbacks stored in that description, so neither needs to know the concrete component class.
 */
#include "engine/core/type_registry.h"

#include "engine/core/object.h"

#include <algorithm>
#include <stdexcept>

namespace wh {
namespace {

// `types` owns the descriptions and the two maps point into it. Each one sits behind its own
// unique_ptr, so growth of the vector leaves those pointers valid. std::less<> lets by_name be
// searched with a string_view without building a string.
struct Tables {
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::map<std::string, const TypeInfo*, std::less<>> by_name;
  std::map<std::type_index, const TypeInfo*> by_type;
};

Tables& GetTables() {
  // Built on the first call, so it is ready whenever registration starts.
  static Tables tables;
  return tables;
}

}  // namespace

const MemberField<Component>* TypeInfo::FindField(std::string_view name) const {
  // The first match wins: fields taken over with Inherit come before the ones described after it.
  for (const auto& f : fields_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const auto& m : methods_) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(NameId name) const {
  for (const auto& m : methods_) {
    if (m.id == name) return &m;
  }
  return nullptr;
}

std::unique_ptr<Component> TypeInfo::Create() const {
  std::unique_ptr<Component> c = factory_();
  // The factory is a bare `new T()`, so the link back to the description is set here.
  c->type_ = this;
  return c;
}

Json TypeInfo::FieldsToJson(const Component& component, bool include_runtime) const {
  Json out = Json::object();
  for (const auto& f : fields_) {
    if (!f.runtime || include_runtime) out[f.name] = f.to_json(component);
  }
  return out;
}

const TypeInfo& Registry::Add(std::unique_ptr<TypeInfo> info) {
  Tables& t = GetTables();
  if (auto it = t.by_name.find(info->Name()); it != t.by_name.end()) {
    // The existing entry is returned and the new description is dropped with `info`.
    if (it->second->type_ == info->type_) return *it->second;  // registering twice is harmless
    throw std::logic_error("two component types registered as " + info->Name());
  }
  const TypeInfo& added = *info;
  // The maps take the raw pointer before the move below empties `info`.
  t.by_name.emplace(info->Name(), info.get());
  // emplace keeps an existing entry, so a type added under a second name is still found by type
  // under its first.
  t.by_type.emplace(info->type_, info.get());
  t.types.push_back(std::move(info));
  return added;
}

const TypeInfo* Registry::Find(std::string_view name) {
  Tables& t = GetTables();
  auto it = t.by_name.find(name);
  return it == t.by_name.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) {
  Tables& t = GetTables();
  auto it = t.by_type.find(type);
  return it == t.by_type.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& t : GetTables().types) out.push_back(t.get());
  return out;
}

std::string PathOf(const Object& object) { return object.Path(); }

std::string JsonTypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

Json FieldTraits<glm::quat>::ToJson(const glm::quat& q) {
  return FieldTraits<glm::vec3>::ToJson(Transform::ToEuler(q));
}

void FieldTraits<glm::quat>::FromJson(const Json& j, glm::quat& q, RefResolver& r) {
  // Read into a temporary first: if that throws, `q` keeps its old value.
  glm::vec3 euler;
  FieldTraits<glm::vec3>::FromJson(j, euler, r);
  q = Transform::FromEuler(euler);
}

}  // namespace wh
