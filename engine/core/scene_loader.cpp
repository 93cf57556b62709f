/*
 * Builds detached object trees from scene and prefab JSON, and reports bad input as a LoadError
 * that says where it was found. LoadFile and LoadPrefab each open a Scope for their file and let
 * BuildObject recurse through children, components and nested prefabs. References can point at
 * objects that are built later, so SetField only notes them in deferred_, and ResolveDeferred
 * reads those fields again once the file's roots exist. A prefab settles its own references before
 * the file using it applies its changes. LoadFile calls OnLoad last, on complete trees.
 */
#include "engine/core/scene_loader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/layers.h"
#include "engine/core/life_cycle.h"
#include "engine/core/object.h"
#include "engine/core/prefab_cache.h"
#include "engine/core/type_registry.h"

namespace wh {
namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Builds the place part of a message and leaves out the empty parts: `level.json: object
// "Pull/Popup", component "Button", field "size"`. Callers append ": " and the reason.
std::string Location(const std::string& file, const std::string& object, const std::string& component = {},
                     const std::string& field = {}) {
  std::string out = file + ": object " + Quote(object);
  if (!component.empty()) out += ", component " + Quote(component);
  if (!field.empty()) out += ", field " + Quote(field);
  return out;
}

// The keys an object entry may have. BuildObject and ApplyOverrides both refuse a key that is not
// listed, so a field newly handled in ApplyObjectFields has to be added here too.
const std::vector<std::string> kObjectKeys = {"name",  "tag",        "layer",    "active",   "position",
                                              "rotation", "scale", "components", "children", "prefab",
                                              "overrides"};

// Collects references instead of resolving them, and remembers that there were some.
class Collector : public RefResolver {
 public:
  // The assign callback is dropped, so nothing is bound during this first read; ResolveDeferred
  // reads the field again to bind it.
  void Resolve(const std::string&, std::function<void(Object&)>) override { found = true; }
  bool found = false;
};

}  // namespace

Json SceneLoader::ParseJson(const std::string& path, const std::string& text) {
  try {
    return ParseJsonText(text);
  } catch (const JsonTextError& e) {
    if (e.line == 0) throw LoadError(path + ": not usable JSON: " + e.what());
    throw LoadError(path + ": JSON syntax error at line " + std::to_string(e.line) + ", column " +
                    std::to_string(e.column) + ": " + e.what());
  }
}

Json SceneLoader::ReadJsonFile(const std::string& path) {
  // Binary mode hands the parser the bytes as stored, with no newline translation on platforms
  // that do one.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path + ": cannot be read (missing or not accessible)");
  std::stringstream text;
  text << in.rdbuf();
  return ParseJson(path, text.str());
}

// Works in three passes: build the roots, bind the references, then call OnLoad. Binding waits for
// the last root, so an object can refer to one further down the file; OnLoad waits for the
// binding, so a component sees its references in place.
std::vector<std::unique_ptr<Object>> SceneLoader::LoadFile(const std::string& path) {
  Json doc = ReadJsonFile(path);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    throw LoadError(path + ": expected an object with a list \"objects\"");
  }
  // Nested prefabs append to scopes_ while this reference and the &scope pointers in deferred_ are
  // still in use, so scopes_ must be a container that leaves its elements in place as it grows.
  Scope& scope = scopes_.emplace_back(Scope{path, {}});
  std::vector<std::unique_ptr<Object>> roots;
  const Json& objects = doc["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    roots.push_back(BuildObject(objects[i], scope, "", i));
    scope.roots.push_back(roots.back().get());
  }
  ResolveDeferred(scope);
  for (auto& root : roots) LoadComponentData(*root, scope, "");
  return roots;
}

// Returns the prefab's tree with its internal references bound but without calling OnLoad. For a
// prefab used in a scene, LoadFile does that after names, fields and overrides of the use have
// been applied.
std::unique_ptr<Object> SceneLoader::LoadPrefab(const std::string& name) {
  std::string path = engine_.PrefabPath(name);
  // prefab_stack_ holds the prefabs being built right now, so this catches a cycle through other
  // prefabs as well as a direct one. Two uses side by side are fine, because the first is popped
  // before the second starts.
  if (std::find(prefab_stack_.begin(), prefab_stack_.end(), name) != prefab_stack_.end()) {
    throw LoadError(path + ": the prefab contains itself");
  }
  // Holding the shared pointer keeps the document alive while the tree is built from references
  // into it.
  std::shared_ptr<const Json> doc = engine_.Prefabs().Get(path);
  if (!doc->is_object() || !doc->contains("object") || !(*doc)["object"].is_object()) {
    throw LoadError(path + ": expected an object with an object \"object\"");
  }
  prefab_stack_.push_back(name);
  Scope& scope = scopes_.emplace_back(Scope{path, {}});
  std::unique_ptr<Object> root = BuildObject((*doc)["object"], scope, "", 0);
  scope.roots.push_back(root.get());
  // References inside a prefab point inside it: settle them before the user's overrides apply.
  ResolveDeferred(scope);
  prefab_stack_.pop_back();
  return root;
}

// Builds one entry and, through AddChildren and BuildPrefabInstance, all that lies below it.
// `index` is the place among the siblings and serves only to name the entry in messages. The type
// checks come first because value() and operator[] would otherwise fail with a JSON error that
// names no file or object.
std::unique_ptr<Object> SceneLoader::BuildObject(const Json& entry, Scope& scope,
                                                 const std::string& parent_path, size_t index) {
  // An object without a usable name is shown by its place among its siblings: "Pull/Popup/#2".
  std::string unnamed = "#" + std::to_string(index);
  std::string fallback = parent_path.empty() ? unnamed : parent_path + "/" + unnamed;
  if (!entry.is_object())
    throw LoadError(Location(scope.file, fallback) + ": expected an object, found " + JsonTypeName(entry));
  if (entry.contains("name") && !entry["name"].is_string()) {
    throw LoadError(Location(scope.file, fallback, "", "name") + ": expected a text, found " +
                    JsonTypeName(entry["name"]));
  }
  std::string name = entry.value("name", std::string());
  std::string path = name.empty() ? fallback : parent_path.empty() ? name : parent_path + "/" + name;
  // Every level of objects is a level of recursion here, also through prefabs: bound it before the stack is.
  if (depth_ >= kMaxObjectDepth) {
    throw LoadError(Location(scope.file, path, "", "children") + ": objects nested deeper than " +
                    std::to_string(kMaxObjectDepth) + " levels (counting the objects of prefabs)");
  }
  // Counts the BuildObject calls now open and counts down on a throw as well. A prefab use takes
  // two levels along its branch, one for the entry and one for the prefab's root.
  struct Deeper {
    int& depth;
    explicit Deeper(int& d) : depth(d) { ++depth; }
    ~Deeper() { --depth; }
  } deeper(depth_);
  for (const auto& [key, value] : entry.items()) {
    if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end()) {
      throw LoadError(Location(scope.file, path, "", key) + ": unknown object field");
    }
  }
  // Comes before the name check because a prefab use may leave out its name and take the one of
  // the prefab's root.
  if (entry.contains("prefab")) return BuildPrefabInstance(entry, scope, path, !name.empty());
  if (name.empty()) throw LoadError(Location(scope.file, fallback, "", "name") + ": every object needs a name");

  auto object = std::make_unique<Object>(engine_, name);
  ApplyObjectFields(*object, entry, Location(scope.file, path), false);
  if (entry.contains("components")) AddComponents(*object, entry["components"], scope, path);
  if (entry.contains("children")) AddChildren(*object, entry["children"], scope, path);
  if (entry.contains("overrides")) {
    throw LoadError(Location(scope.file, path, "", "overrides") + ": only a prefab use can have overrides");
  }
  return object;
}

void SceneLoader::AddChildren(Object& object, const Json& list, Scope& scope, const std::string& path) {
  if (!list.is_array()) throw LoadError(Location(scope.file, path, "", "children") + ": expected a list");
  for (size_t i = 0; i < list.size(); ++i)
    LifeCycle::AdoptDetached(object, BuildObject(list[i], scope, path, i));
}

// Changes a fresh copy of the prefab in a fixed order: name, object fields, added components,
// added children, overrides. Overrides come last, so their paths can also reach children that this
// entry adds. References given here are recorded under the using file's scope and are looked up
// there, not inside the prefab.
std::unique_ptr<Object> SceneLoader::BuildPrefabInstance(const Json& entry, Scope& scope,
                                                         const std::string& path, bool named) {
  if (!entry["prefab"].is_string()) {
    throw LoadError(Location(scope.file, path, "", "prefab") + ": expected a prefab name, found " +
                    JsonTypeName(entry["prefab"]));
  }
  std::unique_ptr<Object> object;
  try {
    object = LoadPrefab(entry["prefab"].get<std::string>());
  } catch (const LoadError& e) {
    // Puts the place of use in front of the prefab's own message, so an error in nested prefabs
    // reads as a chain from the outer file to the inner one.
    throw LoadError(Location(scope.file, path, "", "prefab") + ": " + e.what());
  }
  // Without a name of its own the copy keeps the prefab root's name, and so does its path.
  std::string object_path = path;
  if (named) {
    object->SetName(entry["name"].get<std::string>());
  } else {
    // Swaps the last part of the path for the real name: "Pull/#2" with a root named "Popup"
    // becomes "Pull/Popup", and a bare "#2" becomes "Popup".
    size_t slash = path.rfind('/');
    object_path = (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + object->Name();
  }
  ApplyObjectFields(*object, entry, Location(scope.file, object_path), false);
  if (entry.contains("components")) AddComponents(*object, entry["components"], scope, object_path);
  if (entry.contains("children")) AddChildren(*object, entry["children"], scope, object_path);
  if (entry.contains("overrides")) ApplyOverrides(*object, entry["overrides"], scope, object_path);
  return object;
}

// Applies the plain object fields and passes over other keys without an error, so callers must
// refuse unknown keys first. A name is applied only for an override; otherwise the caller has
// already set it.
void SceneLoader::ApplyObjectFields(Object& object, const Json& entry, const std::string& where, bool for_override) {
  // FromJson asks for a resolver, but none of the fields read here is a reference, so this one
  // does nothing.
  struct NoRefs : RefResolver {
    void Resolve(const std::string&, std::function<void(Object&)>) override {}
  } none;
  auto fail = [&](const std::string& key, const std::string& what) {
    throw LoadError(where + ", field " + Quote(key) + ": " + what);
  };
  for (const auto& [key, value] : entry.items()) {
    try {
      if (key == "name" && for_override) {
        std::string name;
        FieldTraits<std::string>::FromJson(value, name, none);
        object.SetName(name);
      } else if (key == "tag") {
        std::string tag;
        FieldTraits<std::string>::FromJson(value, tag, none);
        object.SetTag(tag);
      } else if (key == "layer") {
        // A layer may be given by name or by number. The -1 start value is outside the valid
        // range.
        int layer = -1;
        if (value.is_string()) {
          layer = Layers::FromName(value.get<std::string>());
          if (layer < 0) fail(key, "no layer is named " + Quote(value.get<std::string>()));
        } else {
          FieldTraits<int>::FromJson(value, layer, none);
          if (layer < 0 || layer >= Layers::kCount) fail(key, "a layer is 0 to 31");
        }
        object.SetLayer(layer);
      } else if (key == "active") {
        bool active = true;
        FieldTraits<bool>::FromJson(value, active, none);
        object.SetActive(active);  // detached: no calls yet
      } else if (key == "position") {
        glm::vec3 v;
        FieldTraits<glm::vec3>::FromJson(value, v, none);
        object.GetTransform().SetLocalPosition(v);
      } else if (key == "rotation") {
        glm::vec3 v;
        FieldTraits<glm::vec3>::FromJson(value, v, none);
        object.GetTransform().SetLocalEulerAngles(v);
      } else if (key == "scale") {
        glm::vec3 v;
        FieldTraits<glm::vec3>::FromJson(value, v, none);
        // Check returns the problem as text, and an empty text means the scale is accepted.
        if (std::string problem = FieldRules<glm::vec3>::Check(v, NotNegative()); !problem.empty())
          fail(key, problem);
        object.GetTransform().SetLocalScale(v);
      }
    } catch (const FieldError& e) {
      fail(key, e.what());
    } catch (const Json::exception& e) {
      fail(key, JsonReason(e));
    }
  }
}

void SceneLoader::AddComponents(Object& object, const Json& list, Scope& scope, const std::string& path) {
  if (!list.is_array()) throw LoadError(Location(scope.file, path, "", "components") + ": expected a list");
  for (const Json& entry : list) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      throw LoadError(Location(scope.file, path, "", "components") + ": each component needs a \"type\"");
    }
    std::string type = entry["type"].get<std::string>();
    const TypeInfo* info = Registry::Find(type);
    if (!info) throw LoadError(Location(scope.file, path, type) + ": unknown component type");
    std::unique_ptr<Component> made = info->Create();
    Component& component = *made;
    // Ownership moves to the object before the fields are set. The `component` reference stays
    // valid, since moving the unique_ptr does not move the component itself.
    LifeCycle::AttachDetached(object, std::move(made));
    for (const auto& [key, value] : entry.items()) {
      if (key == "type") continue;
      SetField(component, key, value, scope, path);
    }
  }
}

// Reads the value once right away, so a wrong type is reported even when the field also holds
// references. If the Collector saw a reference, the same value is queued and read a second time by
// ResolveDeferred, so from_json must give the same result when repeated on one component.
void SceneLoader::SetField(Component& component, const std::string& key, const Json& value, Scope& scope,
                           const std::string& path) {
  std::string where = Location(scope.file, path, component.Type().Name(), key);
  // "enabled" is a property of the component itself, so it is handled before the lookup among the
  // type's registered fields.
  if (key == "enabled") {
    if (!value.is_boolean()) throw LoadError(where + ": expected true or false, found " + JsonTypeName(value));
    component.SetEnabled(value.get<bool>());  // detached: no calls yet
    return;
  }
  const MemberField<Component>* field = component.Type().FindField(key);
  // A runtime field is registered but may not be set from a file, and is reported just like a
  // field that does not exist.
  if (!field || field->runtime) throw LoadError(where + ": unknown field");
  Collector collector;
  try {
    field->from_json(component, value, collector);
  } catch (const FieldError& e) {
    throw LoadError(where + ": " + e.what());
  } catch (const Json::exception& e) {
    throw LoadError(where + ": " + JsonReason(e));
  }
  if (collector.found) deferred_.push_back({&scope, &component, field, value, where});
}

// Each entry names a field and a value, plus an optional path below the prefab's root and an
// optional component type. Without a path the root is the target; without a component the field
// belongs to the object itself.
void SceneLoader::ApplyOverrides(Object& root, const Json& overrides, Scope& scope, const std::string& path) {
  std::string base = Location(scope.file, path, "", "overrides");
  if (!overrides.is_array()) throw LoadError(base + ": expected a list");
  for (size_t i = 0; i < overrides.size(); ++i) {
    const Json& o = overrides[i];
    std::string at = base + "[" + std::to_string(i) + "]";
    if (!o.is_object() || !o.contains("field") || !o["field"].is_string() || !o.contains("value")) {
      throw LoadError(at + ": each override needs \"field\" and \"value\"");
    }
    if (o.contains("path") && !o["path"].is_string()) {
      throw LoadError(at + ": \"path\": expected the path of an object in the prefab, found " +
                      JsonTypeName(o["path"]));
    }
    if (o.contains("component") && !o["component"].is_string()) {
      throw LoadError(at + ": \"component\": expected a component type name, found " +
                      JsonTypeName(o["component"]));
    }
    std::string target_path = o.value("path", std::string());
    Object* target = target_path.empty() ? &root : root.Find(target_path);
    if (!target) throw LoadError(at + ": the prefab has no object " + Quote(target_path));
    std::string object_path = target_path.empty() ? path : path + "/" + target_path;
    std::string field = o["field"].get<std::string>();
    if (!o.contains("component")) {
      // These four are valid object keys, but ApplyObjectFields would pass over them silently, so
      // the override would have no effect and give no error.
      if (field == "components" || field == "children" || field == "prefab" || field == "overrides" ||
          std::find(kObjectKeys.begin(), kObjectKeys.end(), field) == kObjectKeys.end()) {
        throw LoadError(Location(scope.file, object_path, "", field) + ": not an object field that can be overridden");
      }
      // Wrapping the value as a one-key entry lets ApplyObjectFields do the same checks as for a
      // normal object.
      Json single = Json::object();
      single[field] = o["value"];
      ApplyObjectFields(*target, single, Location(scope.file, object_path), true);
      continue;
    }
    std::string type = o["component"].get<std::string>();
    Component* component = nullptr;
    // The first component of the type is taken, so a second one of the same type on this object
    // cannot be reached by an override.
    for (auto& c : target->Components()) {
      if (c->Type().Name() == type) {
        component = c.get();
        break;
      }
    }
    if (!component) throw LoadError(Location(scope.file, object_path, type) + ": no such component to override");
    SetField(*component, field, o["value"], scope, object_path);
  }
}

// Finds an object by path from the roots of one file: "Canvas/Panel/Title" picks a root named
// "Canvas" and searches it for "Panel/Title". Returns null when nothing matches.
Object* SceneLoader::Lookup(const Scope& scope, const std::string& path) const {
  size_t slash = path.find('/');
  std::string root_name = path.substr(0, slash);
  for (Object* root : scope.roots) {
    if (root->Name() != root_name) continue;
    if (slash == std::string::npos) return root;
    // Roots may share a name, so a root lacking the rest of the path does not end the search. For
    // a path without a slash the first root of that name wins.
    if (Object* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// Reads the queued fields of one scope again, now with a resolver that finds the targets. It must
// run after the scope's roots are listed and, for a prefab, before the root is renamed, because
// paths start with the root's name in its own file.
void SceneLoader::ResolveDeferred(Scope& scope) {
  class Immediate : public RefResolver {
   public:
    Immediate(const SceneLoader& loader, const Scope& scope) : loader_(loader), scope_(scope) {}
    void Resolve(const std::string& path, std::function<void(Object&)> assign) override {
      Object* target = loader_.Lookup(scope_, path);
      if (!target) throw FieldError("no object at " + Quote(path) + " in this file");
      assign(*target);
    }

   private:
    const SceneLoader& loader_;
    const Scope& scope_;
  };
  Immediate resolver(*this, scope);
  std::vector<Deferred> mine;
  std::vector<Deferred> others;
  // A prefab is resolved while the file using it is still being built, so entries of other scopes
  // go back into the queue: their targets may not exist yet. Both lists keep the original order.
  for (Deferred& d : deferred_) (d.scope == &scope ? mine : others).push_back(std::move(d));
  deferred_ = std::move(others);
  for (Deferred& d : mine) {
    Component* component = d.component.Get();
    // An entry whose component no longer exists is dropped.
    if (!component) continue;
    auto* field = static_cast<const MemberField<Component>*>(d.field);
    try {
      field->from_json(*component, d.value, resolver);
    } catch (const FieldError& e) {
      throw LoadError(d.where + ": " + e.what());
    } catch (const Json::exception& e) {
      throw LoadError(d.where + ": " + JsonReason(e));
    }
  }
}

// Calls OnLoad on an object's components before going on to its children. The path is built from
// the current names, so a renamed prefab copy is reported under its new name, and `scope` gives
// the file that LoadFile read even for objects that came from a prefab.
void SceneLoader::LoadComponentData(Object& object, const Scope& scope, const std::string& parent_path) {
  std::string path = parent_path.empty() ? object.Name() : parent_path + "/" + object.Name();
  for (auto& component : object.Components()) {
    std::string message;
    try {
      component->OnLoad();
      continue;
    } catch (const LoadError& e) {
      message = e.what();
    } catch (const FieldError& e) {
      message = e.what();
    }
    // A message about one field reads `field "name": ...`, and joins the place as the other field errors do.
    std::string where = Location(scope.file, path, component->Type().Name());
    // rfind with position 0 tests only the start of the message. `field "speed": too low` is
    // joined with a comma and reads `component "Mover", field "speed": too low`; other messages
    // follow a colon.
    throw LoadError(where + (message.rfind("field \"", 0) == 0 ? ", " : ": ") + message);
  }
  for (size_t i = 0; i < object.ChildCount(); ++i) LoadComponentData(object.Child(i), scope, path);
}

}  // namespace wh
