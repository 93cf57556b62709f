/*
 * Keeps one map from type name to factory, created on first use. Entries are never replaced or
 * erased, so a pointer returned by Find stays valid as the table grows.
 */
#include "engine/animation/state_behaviour.h"

#include <map>
#include <stdexcept>

namespace wh {
namespace {

struct Entry {
  // Lets Add tell a harmless repeat from a name clash.
  std::type_index type;
  StateBehaviours::Factory factory;
};

std::map<std::string, Entry, std::less<>>& Table() {
  static std::map<std::string, Entry, std::less<>> table;
  return table;
}

}  // namespace

const StateBehaviours::Factory* StateBehaviours::Find(std::string_view name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second.factory;
}

void StateBehaviours::Add(std::string name, std::type_index type, Factory factory) {
  auto& table = Table();
  if (auto it = table.find(name); it != table.end()) {
    if (it->second.type == type) return;
    throw std::logic_error("two state behaviour types registered as " + name);
  }
  table.emplace(std::move(name), Entry{type, std::move(factory)});
}

}  // namespace wh
