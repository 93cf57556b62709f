// The arguments of one automation command, checked as they are read: a missing, mistyped, out-of-range
// or unknown argument becomes a CommandError that names it, which the console answers with ok:false.
#pragma once

#include "engine/core/fields.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wh {

// A command the console refuses; the message goes into the reply's "error".
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CommandArgs {
 public:
  // `command` is the whole parsed line (a JSON object). Any member but "cmd" that is not in `known` fails
  // at once: a typo such as "frame" for "frames" must not be silently ignored.
  CommandArgs(const Json& command, const std::vector<std::string_view>& known);

  bool Has(std::string_view name) const;
  std::string Text(std::string_view name) const;
  std::optional<std::string> OptionalText(std::string_view name) const;
  // A whole number in [min, max]; 3.0 counts as whole, 3.5 does not.
  int64_t Integer(std::string_view name, int64_t min, int64_t max) const;
  std::optional<int64_t> OptionalInteger(std::string_view name, int64_t min, int64_t max) const;
  // Any finite number in [min, max].
  double Number(std::string_view name, double min, double max) const;
  std::optional<double> OptionalNumber(std::string_view name, double min, double max) const;
  // Any JSON value, unchecked (for field values, which their field checks).
  const Json& Value(std::string_view name) const;

 private:
  const Json& Require(std::string_view name) const;

  const Json& command_;
};

}  // namespace wh
