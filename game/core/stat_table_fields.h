// How a table keyed by an enum (a StatTable) reads and writes in data and on the automation console:
// a JSON object keyed by the names ({"health": 100, "hunger": 90, ...}). Included where such a field is
// described.
#pragma once

#include <map>
#include <string>

#include "engine/core/fields.h"

namespace wh {

template <NamedEnum E, typename V>
struct FieldTraits<std::map<E, V>> {
  static Json ToJson(const std::map<E, V>& table) {
    Json out = Json::object();
    for (const auto& [key, value] : table) out[NameOf(key)] = FieldTraits<V>::ToJson(value);
    return out;
  }
  // A partial object sets only the entries it names.
  static void FromJson(const Json& j, std::map<E, V>& table, RefResolver& r) {
    if (!j.is_object()) throw FieldError("expected an object keyed by name, found " + JsonTypeName(j));
    for (const auto& [name, value] : j.items()) {
      E key{};
      FieldTraits<E>::FromJson(Json(name), key, r);
      try {
        FieldTraits<V>::FromJson(value, table[key], r);
      } catch (const FieldError& e) {
        throw FieldError(name + ": " + e.what());
      }
    }
  }
  static void Copy(std::map<E, V>& dst, const std::map<E, V>& src, const CopyMap&) { dst = src; }

 private:
  static std::string NameOf(E key) {
    Json name = FieldTraits<E>::ToJson(key);
    return name.is_string() ? name.get<std::string>() : name.dump();  // a number outside the named values
  }
};

}  // namespace wh
