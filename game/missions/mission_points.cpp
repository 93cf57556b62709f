/*
 * Turns this object's children into a lookup by the digits in their names. InitPoints fills the
 * list and the map together, and Lookup runs it first if it has not run yet; a child added later
 * is found only after another InitPoints.
 */
#include "game/missions/mission_points.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace wh {

void MissionPoints::Point::Describe(StructFields<MissionPoints::Point>& f) {
  f.Field("key", &Point::key).Field("t_point", &Point::t_point);
}

void MissionPoints::Describe(TypeBuilder<MissionPoints>& t) {
  t.Runtime("points", &MissionPoints::points).Bind("InitPoints", &MissionPoints::InitPoints);
}

namespace {

// The first run of decimal digits in `name`, or the empty text.
std::string FirstNumber(const std::string& name) {
  // "Gate 07b 3" gives "07": leading zeros stay, so it is a different key from "7".
  const size_t start = name.find_first_of("0123456789");
  if (start == std::string::npos) return {};
  const size_t end = name.find_first_not_of("0123456789", start);
  return name.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

MissionPoints* MissionPoints::instance() {
  if (!instance_) instance_ = Engine::Current().FindComponent<MissionPoints>();
  return instance_.Get();
}

void MissionPoints::InitPoints() {
  points.clear();
  Points.clear();
  for (const auto& child : GetObject().Children()) {
    std::string key = FirstNumber(child->Name());
    points.push_back({key, child.get()});
    // The list above takes repeats too, while emplace leaves the first entry alone. Children
    // without digits share the empty key.
    if (!Points.emplace(key, child.get()).second) {
      Log::Info("MissionPoints: \"{}\" repeats the key \"{}\"; the first point keeps it", child->Name(), key);
    }
  }
  inited_ = true;
}

Object* MissionPoints::Lookup(const std::string& key) {
  if (!inited_) InitPoints();
  auto it = Points.find(key);
  return it == Points.end() ? nullptr : it->second.Get();
}

}  // namespace wh
