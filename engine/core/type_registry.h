// Component types by name: each type describes its designer-set fields and its callable operations
// once, in `static void Describe(TypeBuilder<T>&)`; scene loading, template copies and the
// automation console all read that one description.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <vector>

namespace wh {

// Life-cycle calls worth skipping for types that do not have them (called per component per frame).
enum CallbackMask : unsigned {
  kHasPhysicsStep = 1u << 0,
  kHasFrame = 1u << 1,
  kHasAfterFrame = 1u << 2,
  kHasContactCalls = 1u << 3,  // any of the trigger and collision calls
};

// An operation of a component type that data and tools can call by name.
struct MethodInfo {
  std::string name;
  NameId id;  // `name`, interned
  size_t arity = 0;
  bool bindable = false;    // scene controls may be bound to it; the automation console may call it
  bool receivable = false;  // host messages and animation events may call it
  // args: a list. Object and component arguments are paths that `refs` resolves; without a resolver
  // they are refused.
  std::function<Json(Component&, const Json& args, RefResolver* refs)> call;
  Json invoke(Component& c, const Json& args, RefResolver* refs = nullptr) const {
    return call(c, args, refs);
  }
};

// Where a component's data checks put what they find (the scene validator collects them).
class DataProblems {
 public:
  // `field` names the field the problem is in ("" for the component as a whole); `problem` says what is
  // wrong and what to do about it.
  virtual void Add(std::string_view field, std::string problem) = 0;

 protected:
  ~DataProblems() = default;
};

class TypeInfo {
 public:
  const std::string& Name() const { return name_; }
  const std::vector<MemberField<Component>>& Fields() const { return fields_; }
  const MemberField<Component>* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  const MethodInfo* FindMethod(NameId name) const;  // compares ids only: for per-frame callers
  const std::vector<MethodInfo>& Methods() const { return methods_; }
  unsigned Callbacks() const { return callbacks_; }
  std::unique_ptr<Component> Create() const;
  // The fields' values of `component` as one JSON object (runtime fields included when asked).
  Json FieldsToJson(const Component& component, bool include_runtime = false) const;
  // Every problem of `component`'s data: each field against its flags (required, range), then the type's
  // own checks.
  void CheckData(const Component& component, DataProblems& out) const;
  // Logs one line for each required field of `component` left empty.
  void LogEmptyRequired(const Component& component) const;

 private:
  template <typename T>
  friend class TypeBuilder;
  friend class Registry;
  std::string name_;
  std::type_index type_{typeid(void)};
  std::function<std::unique_ptr<Component>()> factory_;
  std::vector<MemberField<Component>> fields_;
  std::vector<MethodInfo> methods_;
  std::vector<std::function<void(const Component&, DataProblems&)>> checks_;
  unsigned callbacks_ = 0;
};

template <typename T>
class TypeBuilder : public FieldModifiers<TypeBuilder<T>, Component> {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A designer-set field: loaded from scene data, copied with templates, read and written by tools.
  template <typename M, typename C>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields_.push_back(MakeMemberField<Component, T>(std::move(name), static_cast<M T::*>(member), false));
    return *this;
  }
  // A value the game computes (live stats, counters): visible to tools, never loaded or copied.
  template <typename M, typename C>
  TypeBuilder& Runtime(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields_.push_back(MakeMemberField<Component, T>(std::move(name), static_cast<M T::*>(member), true));
    return *this;
  }
  // A rule about the component's data that its fields' flags cannot say (two fields that must agree, a
  // list whose items must differ): `check(component, problems)` adds what it finds. Run by the scene
  // validator on loaded scenes, never during play.
  TypeBuilder& Check(std::function<void(const T&, DataProblems&)> check) {
    info_.checks_.push_back([check = std::move(check)](const Component& c, DataProblems& out) {
      check(static_cast<const T&>(c), out);
    });
    return *this;
  }
  // A read-only value computed from the component for tools (an animator's parameters, say): visible to
  // the console like a runtime value, never loaded, copied or written.
  TypeBuilder& Computed(std::string name, std::function<Json(T&)> get) {
    MemberField<Component> f;
    f.name = std::move(name);
    f.runtime = true;
    f.to_json = [get](const Component& c) { return get(const_cast<T&>(static_cast<const T&>(c))); };
    f.read = [](Component&, const Json&, RefResolver&, const FieldMeta&) { throw FieldError("read-only"); };
    f.copy = [](Component&, const Component&, const CopyMap&) {};
    f.problem = [](const Component&, const FieldMeta&) { return std::string(); };
    info_.fields_.push_back(std::move(f));
    return *this;
  }
  // The fields and operations a base type describes.
  template <typename Base>
  TypeBuilder& Inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    TypeInfo base_info;
    TypeBuilder<Base> base(base_info);
    Base::Describe(base);
    for (auto& f : base_info.fields_) info_.fields_.push_back(std::move(f));
    for (auto& m : base_info.methods_) info_.methods_.push_back(std::move(m));
    for (auto& c : base_info.checks_) info_.checks_.push_back(std::move(c));
    return *this;
  }
  std::vector<MemberField<Component>>& MutableFields() { return info_.fields_; }
  // An operation scene controls (and the automation console) may call.
  template <typename M>
  TypeBuilder& Bind(std::string name, M method) {
    return AddMethod(std::move(name), method, true, false);
  }
  // An operation host messages and animation events may call.
  template <typename M>
  TypeBuilder& Receive(std::string name, M method) {
    return AddMethod(std::move(name), method, false, true);
  }
  // Both.
  template <typename M>
  TypeBuilder& BindAndReceive(std::string name, M method) {
    return AddMethod(std::move(name), method, true, true);
  }

 private:
  // Member functions, const or not: their class, result and argument types.
  template <typename M>
  struct MethodTraits;
  template <typename R, typename C, typename... A>
  struct MethodTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
  };
  template <typename R, typename C, typename... A>
  struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};

  template <typename M>
  TypeBuilder& AddMethod(std::string name, M method, bool bindable, bool receivable) {
    using Traits = MethodTraits<M>;
    static_assert(std::is_base_of_v<typename Traits::Class, T>);
    for (MethodInfo& existing : info_.methods_) {
      if (existing.name == name) {
        existing.bindable |= bindable;
        existing.receivable |= receivable;
        return *this;
      }
    }
    constexpr size_t arity = std::tuple_size_v<typename Traits::Args>;
    MethodInfo m;
    m.id = NameId(name);
    m.name = std::move(name);
    m.arity = arity;
    m.bindable = bindable;
    m.receivable = receivable;
    m.call = [method](Component& c, const Json& args, RefResolver* refs) -> Json {
      return Invoke<M, typename Traits::Result, typename Traits::Args>(static_cast<T&>(c), method, args, refs,
                                                                       std::make_index_sequence<arity>{});
    };
    info_.methods_.push_back(std::move(m));
    return *this;
  }

  template <typename M, typename R, typename Args, size_t... I>
  static Json Invoke(T& target, M method, const Json& args, RefResolver* refs, std::index_sequence<I...>) {
    if (!args.is_array() || args.size() != sizeof...(I)) {
      throw FieldError("expected " + std::to_string(sizeof...(I)) + " argument(s)");
    }
    Args values;
    struct NoRefs : RefResolver {
      void Resolve(const std::string&, std::function<void(Object&)>) override {
        throw FieldError("object arguments are not supported");
      }
    } no_refs;
    RefResolver& resolver = refs ? *refs : no_refs;
    (FieldTraits<std::tuple_element_t<I, Args>>::FromJson(args[I], std::get<I>(values), resolver), ...);
    if constexpr (std::is_void_v<R>) {
      (target.*method)(std::get<I>(values)...);
      return nullptr;
    } else {
      return FieldTraits<std::decay_t<R>>::ToJson((target.*method)(std::get<I>(values)...));
    }
  }

  TypeInfo& info_;
};

template <typename T>
concept DescribedComponent = requires(TypeBuilder<T>& b) { T::Describe(b); };

// Process-wide table of component types. Registration is explicit (one list per module), never by
// static initialisers.
class Registry {
 public:
  template <typename T>
  static const TypeInfo& Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    auto info = std::make_unique<TypeInfo>();
    info->name_ = std::move(name);
    info->type_ = std::type_index(typeid(T));
    info->factory_ = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (DescribedComponent<T>) {
      TypeBuilder<T> builder(*info);
      T::Describe(builder);
    }
    if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) info->callbacks_ |= kHasPhysicsStep;
    if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) info->callbacks_ |= kHasFrame;
    if (!std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>) info->callbacks_ |= kHasAfterFrame;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
        !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)> ||
        !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)> ||
        !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>) {
      info->callbacks_ |= kHasContactCalls;
    }
    return Add(std::move(info));
  }

  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  template <typename T>
  static const TypeInfo& Of() {
    const TypeInfo* info = Find(std::type_index(typeid(T)));
    if (!info) throw std::logic_error(std::string("component type not registered: ") + typeid(T).name());
    return *info;
  }
  template <typename T>
  static std::unique_ptr<T> Create() {
    return std::unique_ptr<T>(static_cast<T*>(Of<T>().Create().release()));
  }
  static std::vector<const TypeInfo*> All();

 private:
  static const TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

}  // namespace wh
