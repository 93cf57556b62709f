// How each kind of designer-set value is read from and written to data (JSON), and copied when a
// template is copied. One `FieldTraits<T>` per value type; component and struct fields use them.
#pragma once

#include "engine/core/handle.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wh {

using Json = nlohmann::ordered_json;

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

// The text and number values of an enum, for data files: `EnumNames<E>::values` lists {value, name}.
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

template <typename T, typename = void>
struct FieldTraits;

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
  static void FromJson(const Json& j, T& v, RefResolver&) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
      v = j.get<T>();
    } else if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<T>(j.get<double>()))) {
      v = static_cast<T>(j.get<double>());
    } else {
      throw FieldError("expected a whole number, found " + JsonTypeName(j));
    }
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
  static void FromJson(const Json& j, E& v, RefResolver&) {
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
      v = static_cast<E>(j.get<int>());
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
  std::function<Json(const Owner&)> to_json;
  std::function<void(Owner&, const Json&, RefResolver&)> from_json;
  std::function<void(Owner&, const Owner&, const CopyMap&)> copy;
};

template <typename Owner, typename Cast, typename M, typename C>
MemberField<Owner> MakeMemberField(std::string name, M C::*member, bool runtime) {
  MemberField<Owner> f;
  f.name = std::move(name);
  f.runtime = runtime;
  f.to_json = [member](const Owner& o) { return FieldTraits<M>::ToJson(static_cast<const Cast&>(o).*member); };
  f.from_json = [member](Owner& o, const Json& j, RefResolver& r) {
    FieldTraits<M>::FromJson(j, static_cast<Cast&>(o).*member, r);
  };
  f.copy = [member](Owner& dst, const Owner& src, const CopyMap& map) {
    FieldTraits<M>::Copy(static_cast<Cast&>(dst).*member, static_cast<const Cast&>(src).*member, map);
  };
  return f;
}

// Plain structs inside components (a list of stat/amount pairs, say) describe their fields with
//   static void Describe(StructFields<S>& f) { f.Field("type", &S::type); ... }
template <typename S>
class StructFields {
 public:
  template <typename M, typename C>
  StructFields& Field(std::string name, M C::*member) {
    fields_.push_back(MakeMemberField<S, S>(std::move(name), member, false));
    return *this;
  }
  const std::vector<MemberField<S>>& All() const { return fields_; }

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

}  // namespace wh
