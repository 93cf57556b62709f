// Builds detached object trees from scene and prefab files (JSON). Everything is checked before
// anything is handed over: a bad file throws LoadError naming the file, the object path and the
// field, and leaves nothing behind. Format: docs/data-format.md.
#pragma once

#include "engine/core/fields.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace wh {

class Engine;
class Object;
class Component;

// Objects nest at most this deep in a scene, counting the objects its prefabs bring.
constexpr int kMaxObjectDepth = 64;

class SceneLoader {
 public:
  explicit SceneLoader(Engine& engine) : engine_(engine) {}

  // A scene file: {"objects": [...]}. The roots, in file order, built but not yet placed.
  std::vector<std::unique_ptr<Object>> LoadFile(const std::string& path);
  // A prefab file by name (<data>/prefabs/<name>.json): {"object": {...}}. Parsed files are kept by the
  // engine's prefab cache.
  std::unique_ptr<Object> LoadPrefab(const std::string& name);
  // Parses JSON text; a syntax error throws LoadError naming `path`, the line and the column (and so do
  // a number too large for a double and nesting deeper than kMaxJsonDepth).
  static Json ParseJson(const std::string& path, const std::string& text);
  static Json ReadJsonFile(const std::string& path);

 private:
  struct Scope {
    std::string file;
    std::vector<Object*> roots;
  };
  // A field assignment whose value holds references: applied again once the file's objects exist.
  struct Deferred {
    Scope* scope;
    Ref<Component> component;
    const void* field;  // MemberField<Component>*
    Json value;
    std::string where;
  };

  // `index` is the entry's place among its siblings, which names it in messages when it has no name.
  std::unique_ptr<Object> BuildObject(const Json& entry, Scope& scope, const std::string& parent_path,
                                      size_t index);
  std::unique_ptr<Object> BuildPrefabInstance(const Json& entry, Scope& scope, const std::string& path,
                                              bool named);
  void AddChildren(Object& object, const Json& list, Scope& scope, const std::string& path);
  void ApplyObjectFields(Object& object, const Json& entry, const std::string& where, bool for_override);
  void AddComponents(Object& object, const Json& list, Scope& scope, const std::string& where);
  void SetField(Component& component, const std::string& field, const Json& value, Scope& scope,
                const std::string& where);
  void ApplyOverrides(Object& root, const Json& overrides, Scope& scope, const std::string& where);
  void ResolveDeferred(Scope& scope);
  // Lets every component read the files its fields name (Component::OnLoad), once references are set.
  void LoadComponentData(Object& object, const Scope& scope, const std::string& parent_path);
  Object* Lookup(const Scope& scope, const std::string& path) const;

  Engine& engine_;
  std::deque<Scope> scopes_;
  std::vector<Deferred> deferred_;
  std::vector<std::string> prefab_stack_;  // catches a prefab that contains itself
  int depth_ = 0;                          // objects being built, one inside the other
};

}  // namespace wh
