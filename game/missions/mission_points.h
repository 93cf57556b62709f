// The level's named mission points: the children of this object, each keyed by the first run of digits
// in its name ("Point 12" is "12").
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class MissionPoints : public Component {
 public:
  struct Point {
    std::string key;
    Ref<Object> t_point;
    static void Describe(StructFields<Point>& f);
  };

  std::vector<Point> points;
  std::map<std::string, Ref<Object>, std::less<>> Points;

  static void Describe(TypeBuilder<MissionPoints>& t);

  // The scene's registry, found on first use.
  static MissionPoints* instance();

  // Rebuilds both from the children, in child order. A key a second child repeats keeps the first child.
  void InitPoints();
  // The point of `key`, or none; builds the registry on first use.
  Object* Lookup(const std::string& key);
  bool Contains(const std::string& key) const { return Points.count(key) > 0; }

 private:
  static inline Ref<MissionPoints> instance_;
  bool inited_ = false;
};

}  // namespace wh
