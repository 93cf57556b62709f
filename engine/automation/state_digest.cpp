/*
 * Builds a JSON digest of the game state and finds where two digests first differ. StateDigest
 * walks down from the engine's roots, keeps the objects the selection picks by component type or
 * tag, and adds the frame count, time and preferences. FirstDifference descends two digests
 * together and stops at the first mismatch, giving its dotted place and both values, or an empty
 * text when they are equal.
 */
#include "engine/automation/state_digest.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/automation/field_access.h"
#include "engine/automation/prefs_snapshot.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace wh {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void AddObjects(const Object& object, const DigestSelection& selection, Json& out) {
  // An inactive object drops its whole subtree, even children that are active themselves.
  if (!object.ActiveSelf()) return;
  Json components = Json::object();
  for (const auto& component : object.Components()) {
    const std::string& type = component->Type().Name();
    // The type name is the key, so only an object's first component of each type is recorded.
    if (Contains(selection.component_types, type) && !components.contains(type)) {
      components[type] = GetComponentField(*component, "");
    }
  }
  if (!components.empty() || Contains(selection.tags, object.Tag())) {
    Json entry = {{"path", object.Path()},
                  {"position", GetObjectField(object, "position")},
                  {"rotation_euler", GetObjectField(object, "rotation_euler")}};
    for (auto& [type, fields] : components.items()) entry[type] = std::move(fields);
    out.push_back(std::move(entry));
  }
  // Children are visited even when their parent was not picked. The visiting order matters,
  // because FirstDifference compares the list by index.
  for (const auto& child : object.Children()) AddObjects(*child, selection, out);
}

std::string Where(const std::string& prefix, const std::string& key) {
  return prefix.empty() ? key : prefix + "." + key;
}

// A changed coordinate reads like "objects.2.position.1: 4.5 (recorded: 4.0)".
std::string Difference(const std::string& where, const Json& recorded, const Json& replayed) {
  if (recorded.type() == replayed.type() && recorded.is_structured()) {
    if (recorded.is_object()) {
      for (const auto& [key, value] : recorded.items()) {
        if (!replayed.contains(key)) return Where(where, key) + ": missing (recorded: " + value.dump() + ")";
        std::string found = Difference(Where(where, key), value, replayed[key]);
        if (!found.empty()) return found;
      }
      for (const auto& [key, value] : replayed.items()) {
        if (!recorded.contains(key)) return Where(where, key) + ": " + value.dump() + " (recorded: missing)";
      }
      return "";
    }
    // Shared indexes come before lengths, so the item counts are reported only when the shorter
    // list matches the start of the longer one.
    for (size_t i = 0; i < std::min(recorded.size(), replayed.size()); ++i) {
      std::string found = Difference(Where(where, std::to_string(i)), recorded[i], replayed[i]);
      if (!found.empty()) return found;
    }
    if (recorded.size() == replayed.size()) return "";
    return fmt::format("{}: {} items (recorded: {})", where, replayed.size(), recorded.size());
  }
  // Numbers compare by value, so 3 and 3.0 are equal here although their JSON types differ.
  if (recorded == replayed) return "";
  return fmt::format("{}: {} (recorded: {})", where, replayed.dump(), recorded.dump());
}

}  // namespace

Json StateDigest(const Engine& engine, const Preferences& prefs, const DigestSelection& selection) {
  Json objects = Json::array();
  for (const Object* root : engine.AllRoots()) AddObjects(*root, selection, objects);
  return {{"frame", engine.GetTime().frame_count},
          {"time", engine.GetTime().time},
          {"prefs", PrefsSnapshot(prefs)},
          {"objects", std::move(objects)}};
}

std::string FirstDifference(const Json& recorded, const Json& replayed) {
  return Difference("", recorded, replayed);
}

}  // namespace wh
