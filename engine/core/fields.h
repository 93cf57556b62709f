// How each kind of designer-set value is read from and written to data (JSON), and copied when a
// template is copied. One `FieldTraits<T>` per value type; component and struct fields use them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/handle.h"
#include "engine/core/json_fwd.h"

namespace wh {

class Object;
class Component;

// A value that does not fit its field. The loader adds the file, object path and field to the message.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where references in data are resolved. A scene file resolves them once every object of the file
// exists; the automation console resolves them at once against the loaded scene.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // Calls `assign` with the object at `path`, or fails the load naming the path.
  virtual void Resolve(const std::string& path, std::function<void(Object&)> assign) = 0;
};

// Maps originals to copies while a template is copied, so that references inside the copied subtree
// point at the copies and references outside stay as they were.
class CopyMap {
 public:
  void Add(const Identity* original, Identity* copy) { map_[original] = copy; }
  Identity* Find(const Identity* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<const Identity*, Identity*> map_;
};

std::string PathOf(const Object& object);  // for writing references back out

// Deduced so that it is looked up when used, once Object is a complete type.
template <typename T, typename O>
T* FirstComponentOf(O& object) {
  return object.template GetComponent<T>();
}
std::string JsonTypeName(const Json& value);

template <typename T>
struct PlainCopy {
  static void Copy(T& dst, const T& src, const CopyMap&) { dst = src; }
};

template <>
struct FieldTraits<bool> : PlainCopy<bool> {
  static Json ToJson(bool v) { return v; }
  static void FromJson(const Json& j, bool& v, RefResolver&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, found " + JsonTypeName(j));
    v = j.get<bool>();
  }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : PlainCopy<T> {
  static Json ToJson(T v) { return v; }
  // A number the type cannot hold is refused, never wrapped round.
  static void FromJson(const Json& j, T& v, RefResolver&) {
    using Limits = std::numeric_limits<T>;
    bool fits;
    if (j.is_number_unsigned()) {
      fits = j.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
    } else if (j.is_number_integer()) {
      int64_t n = j.get<int64_t>();
      fits = n >= static_cast<int64_t>(Limits::min()) &&
             (n < 0 || static_cast<uint64_t>(n) <= static_cast<uint64_t>(Limits::max()));
    } else if (j.is_number_float()) {
      double d = j.get<double>();
      if (d != std::floor(d)) throw FieldError("expected a whole number, found " + JsonTypeName(j));
      // Limits::max() + 1 is a power of two, so exact as a double, unlike max() itself.
      fits = d >= static_cast<double>(Limits::min()) && d < 2.0 * static_cast<double>(Limits::max() / 2 + 1);
    } else {
      throw FieldError("expected a whole number, found " + JsonTypeName(j));
    }
    if (!fits) {
      throw FieldError(j.dump() + " is outside the whole numbers this field holds (" +
                       std::to_string(Limits::min()) + " to " + std::to_string(Limits::max()) + ")");
    }
    v = j.is_number_float() ? static_cast<T>(j.get<double>()) : j.get<T>();
  }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCopy<T> {
  static Json ToJson(T v) { return v; }
  static void FromJson(const Json& j, T& v, RefResolver&) {
    if (!j.is_number()) throw FieldError("expected a number, found " + JsonTypeName(j));
    v = j.get<T>();
  }
};

template <>
struct FieldTraits<std::string> : PlainCopy<std::string> {
  static Json ToJson(const std::string& v) { return v; }
  static void FromJson(const Json& j, std::string& v, RefResolver&) {
    if (!j.is_string()) throw FieldError("expected a text, found " + JsonTypeName(j));
    v = j.get<std::string>();
  }
};

template <int N, typename V>
struct VectorTraits : PlainCopy<V> {
  static Json ToJson(const V& v) {
    Json out = Json::array();
    for (int i = 0; i < N; ++i) out.push_back(v[i]);
    return out;
  }
  static void FromJson(const Json& j, V& v, RefResolver&) {
    if (!j.is_array() || j.size() != N) {
      throw FieldError("expected a list of " + std::to_string(N) + " numbers, found " + JsonTypeName(j));
    }
    for (int i = 0; i < N; ++i) {
      if (!j[i].is_number()) throw FieldError("expected numbers in the list, found " + JsonTypeName(j[i]));
      v[i] = j[i].get<float>();
    }
  }
};
template <>
struct FieldTraits<glm::vec2> : VectorTraits<2, glm::vec2> {};
template <>
struct FieldTraits<glm::vec3> : VectorTraits<3, glm::vec3> {};
template <>
struct FieldTraits<glm::vec4> : VectorTraits<4, glm::vec4> {};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<glm::quat> : PlainCopy<glm::quat> {
  static Json ToJson(const glm::quat& q);
  static void FromJson(const Json& j, glm::quat& q, RefResolver& r);
};

template <NamedEnum E>
struct FieldTraits<E> : PlainCopy<E> {
  static Json ToJson(E v) {
    for (const auto& [value, name] : EnumNames<E>::values) {
      if (value == v) return name;
    }
    return static_cast<int>(v);
  }
  static void FromJson(const Json& j, E& v, RefResolver& r) {
    if (j.is_string()) {
      for (const auto& [value, name] : EnumNames<E>::values) {
        if (j.get<std::string>() == name) {
          v = value;
          return;
        }
      }
      std::string known;
      for (const auto& [value, name] : EnumNames<E>::values) known += std::string(known.empty() ? "" : ", ") + name;
      throw FieldError("unknown value \"" + j.get<std::string>() + "\" (known: " + known + ")");
    }
    if (j.is_number_integer()) {
      std::underlying_type_t<E> n;
      FieldTraits<std::underlying_type_t<E>>::FromJson(j, n, r);
      v = static_cast<E>(n);
      return;
    }
    throw FieldError("expected a name or a number, found " + JsonTypeName(j));
  }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
  static Json ToJson(const std::vector<T>& v) {
    Json out = Json::array();
    for (const T& item : v) out.push_back(FieldTraits<T>::ToJson(item));
    return out;
  }
  static void FromJson(const Json& j, std::vector<T>& v, RefResolver& r) {
    if (!j.is_array()) throw FieldError("expected a list, found " + JsonTypeName(j));
    v.clear();
    v.resize(j.size());  // sized first: deferred references point into the elements
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldTraits<T>::FromJson(j[i], v[i], r);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static void Copy(std::vector<T>& dst, const std::vector<T>& src, const CopyMap& map) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) FieldTraits<T>::Copy(dst[i], src[i], map);
  }
};

template <typename T, size_t N>
struct FieldTraits<std::array<T, N>> {
  static Json ToJson(const std::array<T, N>& v) {
    Json out = Json::array();
    for (const T& item : v) out.push_back(FieldTraits<T>::ToJson(item));
    return out;
  }
  static void FromJson(const Json& j, std::array<T, N>& v, RefResolver& r) {
    if (!j.is_array() || j.size() != N) throw FieldError("expected a list of " + std::to_string(N));
    for (size_t i = 0; i < N; ++i) FieldTraits<T>::FromJson(j[i], v[i], r);
  }
  static void Copy(std::array<T, N>& dst, const std::array<T, N>& src, const CopyMap& map) {
    for (size_t i = 0; i < N; ++i) FieldTraits<T>::Copy(dst[i], src[i], map);
  }
};

// A reference to an object (written as its path) or to a component (the path of its object; the
// first component of that type there).
template <typename T>
struct FieldTraits<Ref<T>> {
  static Json ToJson(const Ref<T>& ref) {
    T* target = ref.Get();
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, Object>) {
      return PathOf(*target);
    } else {
      return PathOf(target->GetObject());
    }
  }
  static void FromJson(const Json& j, Ref<T>& ref, RefResolver& resolver) {
    if (j.is_null()) {
      ref.Reset();
      return;
    }
    if (!j.is_string()) throw FieldError("expected the path of an object, or null, found " + JsonTypeName(j));
    std::string path = j.get<std::string>();
    Ref<T>* slot = &ref;
    resolver.Resolve(path, [slot, path](Object& object) {
      if constexpr (std::is_same_v<T, Object>) {
        *slot = &object;
      } else {
        T* component = FirstComponentOf<T>(object);
        if (!component) throw FieldError("object \"" + path + "\" has no component of the referenced type");
        *slot = component;
      }
    });
  }
  static void Copy(Ref<T>& dst, const Ref<T>& src, const CopyMap& map) {
    T* target = src.Get();
    Identity* copy = target ? map.Find(target) : nullptr;
    dst = copy ? static_cast<T*>(copy) : target;
  }
};

// What a designer is told about a field, and what its data must satisfy. Set with the modifiers that
// follow a Field(...) in a Describe (Required, Range, Min, Unit, Help).
struct FieldMeta {
  bool required = false;  // a reference must point at an object; a text or a list must not be empty
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  std::string unit;  // "s", "m", "m/s", "degrees", ...
  std::string help;  // one short line: what the field does
  bool HasRange() const {
    return min > -std::numeric_limits<double>::infinity() || max < std::numeric_limits<double>::infinity();
  }
};

// The problem with `value` against the range of `meta` ("-1 is out of range: use 0 or more"), or "".
std::string RangeProblem(double value, const FieldMeta& meta);

// The rule of sizes that cannot be negative outside any component's fields (an object's scale).
inline FieldMeta NotNegative() {
  FieldMeta meta;
  meta.min = 0;
  return meta;
}

// The rules of each value kind: whether a range applies (numbers, vectors of numbers, lists of those)
// and whether it can be left empty (references, texts, lists). `OutOfRange` says what in a value is
// outside the field's range and `Check` what breaks any of the field's rules, each "" when nothing does.
template <typename M>
struct FieldRules {
  static constexpr bool kRanged = false;
  static constexpr bool kCanBeEmpty = false;
  static std::string Check(const M&, const FieldMeta&) { return {}; }
};
template <typename M>
requires(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) struct FieldRules<M> {
  static constexpr bool kRanged = true;
  static constexpr bool kCanBeEmpty = false;
  static std::string OutOfRange(M v, const FieldMeta& meta) {
    return RangeProblem(static_cast<double>(v), meta);
  }
  static std::string Check(M v, const FieldMeta& meta) { return OutOfRange(v, meta); }
};
template <glm::length_t N, glm::qualifier Q>
struct FieldRules<glm::vec<N, float, Q>> {
  static constexpr bool kRanged = true;
  static constexpr bool kCanBeEmpty = false;
  static std::string OutOfRange(const glm::vec<N, float, Q>& v, const FieldMeta& meta) {
    for (glm::length_t i = 0; i < N; ++i) {
      std::string problem = RangeProblem(v[i], meta);
      if (!problem.empty()) return "[" + std::to_string(i) + "]: " + problem;
    }
    return {};
  }
  static std::string Check(const glm::vec<N, float, Q>& v, const FieldMeta& meta) {
    return OutOfRange(v, meta);
  }
};
template <typename T>
struct FieldRules<Ref<T>> {
  static constexpr bool kRanged = false;
  static constexpr bool kCanBeEmpty = true;
  static std::string Check(const Ref<T>& v, const FieldMeta& meta) {
    return meta.required && !v ? "the reference is required but empty: set it to the path of an object" : "";
  }
};
template <>
struct FieldRules<std::string> {
  static constexpr bool kRanged = false;
  static constexpr bool kCanBeEmpty = true;
  static std::string Check(const std::string& v, const FieldMeta& meta) {
    return meta.required && v.empty() ? "the text is required but empty: give it a value" : "";
  }
};
// Lists: the item kind's rules for each item; a required list has at least one item.
template <typename List, typename T>
struct ListRules {
  static constexpr bool kRanged = FieldRules<T>::kRanged;
  static constexpr bool kCanBeEmpty = true;
  static std::string OutOfRange(const List& v, const FieldMeta& meta) {
    if constexpr (kRanged) {
      for (size_t i = 0; i < v.size(); ++i) {
        std::string problem = FieldRules<T>::OutOfRange(v[i], meta);
        if (!problem.empty()) return "[" + std::to_string(i) + "]: " + problem;
      }
    }
    return {};
  }
  static std::string Check(const List& v, const FieldMeta& meta) {
    if (meta.required && v.empty()) return "the list is required but empty: give it at least one item";
    for (size_t i = 0; i < v.size(); ++i) {
      std::string problem = FieldRules<T>::Check(v[i], meta);
      if (!problem.empty()) return "[" + std::to_string(i) + "]: " + problem;
    }
    return {};
  }
};
template <typename T>
struct FieldRules<std::vector<T>> : ListRules<std::vector<T>, T> {};
template <typename T, size_t N>
struct FieldRules<std::array<T, N>> : ListRules<std::array<T, N>, T> {};

// A plain pointer to an object or a component, as operations take and return them: the same JSON as a
// reference. Only operation arguments and results use it; a described field holds a Ref instead.
template <typename T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Identity, T>>> {
  static Json ToJson(T* target) { return FieldTraits<Ref<T>>::ToJson(Ref<T>(target)); }
  static void FromJson(const Json& j, T*& target, RefResolver& resolver) {
    Ref<T> ref;
    FieldTraits<Ref<T>>::FromJson(j, ref, resolver);
    target = ref.Get();
  }
};

// One described member of an owner type (a component type or a plain struct).
template <typename Owner>
struct MemberField {
  std::string name;
  bool runtime = false;  // read and written by the console only: not loaded from data, not copied
  FieldMeta meta;
  bool ranged = false;        // a number or numbers: Range applies
  bool can_be_empty = false;  // a reference, text or list: Required applies
  std::function<Json(const Owner&)> to_json;
  std::function<void(Owner&, const Json&, RefResolver&, const FieldMeta&)> read;
  std::function<void(Owner&, const Owner&, const CopyMap&)> copy;
  // What in the owner's current value breaks the field's rules (range, required), or "".
  std::function<std::string(const Owner&, const FieldMeta&)> problem;

  // Reads the value from data; a value outside the field's range is refused and the field keeps its value.
  void from_json(Owner& o, const Json& j, RefResolver& r) const { read(o, j, r, meta); }
  std::string Problem(const Owner& o) const { return problem(o, meta); }
};

template <typename Owner, typename Cast, typename M, typename C>
MemberField<Owner> MakeMemberField(std::string name, M C::*member, bool runtime) {
  using Rules = FieldRules<M>;
  MemberField<Owner> f;
  f.name = std::move(name);
  f.runtime = runtime;
  f.ranged = Rules::kRanged;
  f.can_be_empty = Rules::kCanBeEmpty;
  f.to_json = [member](const Owner& o) { return FieldTraits<M>::ToJson(static_cast<const Cast&>(o).*member); };
  f.read = [member](Owner& o, const Json& j, RefResolver& r, const FieldMeta& meta) {
    M& field = static_cast<Cast&>(o).*member;
    if constexpr (Rules::kRanged) {
      // Numbers hold no references, so they can be read aside and checked before they land.
      M value = field;
      FieldTraits<M>::FromJson(j, value, r);
      if (meta.HasRange()) {
        std::string problem = Rules::OutOfRange(value, meta);
        if (!problem.empty()) throw FieldError(problem);
      }
      field = std::move(value);
    } else {
      FieldTraits<M>::FromJson(j, field, r);
    }
  };
  f.copy = [member](Owner& dst, const Owner& src, const CopyMap& map) {
    FieldTraits<M>::Copy(static_cast<Cast&>(dst).*member, static_cast<const Cast&>(src).*member, map);
  };
  f.problem = [member](const Owner& o, const FieldMeta& meta) {
    return Rules::Check(static_cast<const Cast&>(o).*member, meta);
  };
  return f;
}

// The modifiers that follow a Field(...): they apply to the field described last. A modifier that does
// not fit the field's kind (a range on a text, say) is a mistake in the Describe and throws at registration.
template <typename Self, typename Owner>
class FieldModifiers {
 public:
  // The field must be set in data: a reference to an object, a text or list that is not empty.
  Self& Required() {
    MemberField<Owner>& f = Last("Required");
    if (!f.can_be_empty)
      throw std::logic_error("field " + f.name + ": only references, texts and lists are Required");
    f.meta.required = true;
    return Self_();
  }
  // Numbers from `min` to `max`, both included (each part of a vector, each item of a list).
  Self& Range(double min, double max) {
    MemberField<Owner>& f = Last("Range");
    if (!f.ranged) throw std::logic_error("field " + f.name + ": only numbers have a Range");
    f.meta.min = min;
    f.meta.max = max;
    return Self_();
  }
  // Numbers from `min` up: Min(0) for sizes, counts and times that cannot be negative.
  Self& Min(double min) { return Range(min, std::numeric_limits<double>::infinity()); }
  Self& Unit(std::string unit) {
    Last("Unit").meta.unit = std::move(unit);
    return Self_();
  }
  Self& Help(std::string text) {
    Last("Help").meta.help = std::move(text);
    return Self_();
  }

 protected:
  ~FieldModifiers() = default;

 private:
  Self& Self_() { return static_cast<Self&>(*this); }
  MemberField<Owner>& Last(const char* modifier) {
    auto& fields = Self_().MutableFields();
    if (fields.empty()) throw std::logic_error(std::string(modifier) + " needs a field before it");
    return fields.back();
  }
};

// Plain structs inside components (a list of stat/amount pairs, say) describe their fields with
//   static void Describe(StructFields<S>& f) { f.Field("type", &S::type); ... }
template <typename S>
class StructFields : public FieldModifiers<StructFields<S>, S> {
 public:
  template <typename M, typename C>
  StructFields& Field(std::string name, M C::*member) {
    fields_.push_back(MakeMemberField<S, S>(std::move(name), member, false));
    return *this;
  }
  const std::vector<MemberField<S>>& All() const { return fields_; }
  std::vector<MemberField<S>>& MutableFields() { return fields_; }

  static const StructFields& Get() {
    static const StructFields fields = [] {
      StructFields f;
      S::Describe(f);
      return f;
    }();
    return fields;
  }

 private:
  std::vector<MemberField<S>> fields_;
};

template <typename S>
concept DescribedStruct = requires(StructFields<S>& f) { S::Describe(f); };

template <DescribedStruct S>
struct FieldTraits<S> {
  static Json ToJson(const S& s) {
    Json out = Json::object();
    for (const auto& f : StructFields<S>::Get().All()) out[f.name] = f.to_json(s);
    return out;
  }
  // A partial object sets only the fields it names.
  static void FromJson(const Json& j, S& s, RefResolver& r) {
    if (!j.is_object()) throw FieldError("expected an object, found " + JsonTypeName(j));
    const auto& fields = StructFields<S>::Get().All();
    for (const auto& [key, value] : j.items()) {
      auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.name == key; });
      if (it == fields.end()) throw FieldError("unknown field \"" + key + "\"");
      try {
        it->from_json(s, value, r);
      } catch (const FieldError& e) {
        throw FieldError(key + ": " + e.what());
      }
    }
  }
  static void Copy(S& dst, const S& src, const CopyMap& map) {
    for (const auto& f : StructFields<S>::Get().All()) f.copy(dst, src, map);
  }
};

// A struct's own fields' rules, each in turn.
template <DescribedStruct S>
struct FieldRules<S> {
  static constexpr bool kRanged = false;
  static constexpr bool kCanBeEmpty = false;
  static std::string Check(const S& s, const FieldMeta&) {
    for (const auto& f : StructFields<S>::Get().All()) {
      std::string problem = f.Problem(s);
      if (!problem.empty()) return f.name + ": " + problem;
    }
    return {};
  }
};

}  // namespace wh
