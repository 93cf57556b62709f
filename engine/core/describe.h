// What a header needs to declare a type's field description: the builders are only named here, so that
// including a component header does not parse the JSON library. The Describe body goes in the .cpp,
// which includes type_registry.h (components) or fields.h (plain structs).
#pragma once

#include <type_traits>

namespace wh {

template <typename T>
class TypeBuilder;
template <typename S>
class StructFields;
// How values of type T are read from data, written back and copied (fields.h).
template <typename T, typename = void>
struct FieldTraits;
// The text and number values of an enum, for data files: `EnumNames<E>::values` lists {value, name}.
template <typename E>
struct EnumNames;
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::values;
};

}  // namespace wh
