// The JSON value type by name only, for headers that take it by reference or return it: the JSON library
// itself is parsed only where values are built or read (fields.h).
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace wh {

using Json = nlohmann::ordered_json;

}  // namespace wh
