/*
 * Interns texts in a table built on first use, so a static in another source file can create ids
 * too.
 */
#include "engine/core/name_id.h"

#include <deque>
#include <unordered_map>

namespace wh {
namespace {

struct NameTable {
  // Slot 0 is taken from the start, so the first name interned gets 1.
  std::deque<std::string> texts{std::string()};        // by id; a deque keeps every text where it is
  std::unordered_map<std::string_view, uint32_t> ids;  // views into `texts`
};

NameTable& Table() {
  static NameTable table;
  return table;
}

}  // namespace

NameId::NameId(std::string_view name) {
  NameTable& t = Table();
  if (auto it = t.ids.find(name); it != t.ids.end()) {
    value_ = it->second;
    return;
  }
  value_ = static_cast<uint32_t>(t.texts.size());
  const std::string& stored = t.texts.emplace_back(name);
  // The key must view the stored copy, since the caller's text may not outlive this call.
  t.ids.emplace(stored, value_);
}

NameId NameId::Find(std::string_view name) {
  NameTable& t = Table();
  NameId id;
  if (auto it = t.ids.find(name); it != t.ids.end()) id.value_ = it->second;
  return id;
}

const std::string& NameId::Str() const { return Table().texts[value_]; }

}  // namespace wh
