// An animator controller's parameter: what code sets on an animator and transitions test.
#pragma once

#include <string>

namespace wh {

enum class ParameterType { Bool, Float, Trigger };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Bool;
  float default_value = 0;  // bools and triggers: 0 or 1
};

}  // namespace wh
