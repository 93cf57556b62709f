/*
 * Turns the members of one JSON command into typed, range-checked values. The constructor rejects
 * unknown members; after that each getter finds its member through Require, then checks the JSON
 * type and, for numbers, the range. The optional getters test for presence and then hand over to
 * the plain ones, so a member that is present but wrong still fails.
 */
#include "engine/automation/command_args.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"

namespace wh {

// Only a reference to `command` is kept, so it must outlive this object and the references that
// Value returns.
CommandArgs::CommandArgs(const Json& command, const std::vector<std::string_view>& known)
    : command_(command) {
  for (const auto& [key, value] : command_.items()) {
    if (key != "cmd" && std::find(known.begin(), known.end(), key) == known.end()) {
      throw CommandError(fmt::format("unknown argument \"{}\"", key));
    }
  }
}

const Json& CommandArgs::Require(std::string_view name) const {
  auto it = command_.find(name);
  if (it == command_.end()) throw CommandError(fmt::format("missing argument \"{}\"", name));
  return *it;
}

bool CommandArgs::Has(std::string_view name) const { return command_.contains(name); }

std::string CommandArgs::Text(std::string_view name) const {
  const Json& value = Require(name);
  if (!value.is_string()) {
    throw CommandError(fmt::format("argument \"{}\" must be a text, found {}", name, JsonTypeName(value)));
  }
  return value.get<std::string>();
}

// Only an absent member gives nullopt; an explicit null counts as present and is refused by Text.
std::optional<std::string> CommandArgs::OptionalText(std::string_view name) const {
  if (!Has(name)) return std::nullopt;
  return Text(name);
}

int64_t CommandArgs::Integer(std::string_view name, int64_t min, int64_t max) const {
  const Json& value = Require(name);
  auto out_of_range = [&] {
    return CommandError(fmt::format("argument \"{}\" must be from {} to {}", name, min, max));
  };
  if (value.is_number_unsigned()) {
    // A value above the int64_t range would turn negative in the conversion below, so it is
    // compared as unsigned first. The bound is held at 0 or more because a negative max would
    // become a huge unsigned number; with max -1, a 0 passes here and is refused by the last
    // check.
    if (value.get<uint64_t>() > static_cast<uint64_t>(std::max<int64_t>(max, 0))) throw out_of_range();
  } else if (value.is_number_float()) {
    double number = value.get<double>();
    if (std::trunc(number) != number) {
      throw CommandError(fmt::format("argument \"{}\" must be a whole number, found {}", name, number));
    }
    // Compared as a double so that a huge value cannot wrap into range on conversion.
    if (number < static_cast<double>(min) || number > static_cast<double>(max)) throw out_of_range();
    return static_cast<int64_t>(number);
  } else if (!value.is_number_integer()) {
    throw CommandError(
        fmt::format("argument \"{}\" must be a whole number, found {}", name, JsonTypeName(value)));
  }
  int64_t number = value.get<int64_t>();
  if (number < min || number > max) throw out_of_range();
  return number;
}

std::optional<int64_t> CommandArgs::OptionalInteger(std::string_view name, int64_t min, int64_t max) const {
  if (!Has(name)) return std::nullopt;
  return Integer(name, min, max);
}

double CommandArgs::Number(std::string_view name, double min, double max) const {
  const Json& value = Require(name);
  if (!value.is_number()) {
    throw CommandError(fmt::format("argument \"{}\" must be a number, found {}", name, JsonTypeName(value)));
  }
  double number = value.get<double>();
  // Written as a negation so that a NaN, for which both comparisons are false, is refused too.
  if (!(number >= min && number <= max)) {
    throw CommandError(fmt::format("argument \"{}\" must be from {} to {}", name, min, max));
  }
  return number;
}

std::optional<double> CommandArgs::OptionalNumber(std::string_view name, double min, double max) const {
  if (!Has(name)) return std::nullopt;
  return Number(name, min, max);
}

const Json& CommandArgs::Value(std::string_view name) const { return Require(name); }

}  // namespace wh
