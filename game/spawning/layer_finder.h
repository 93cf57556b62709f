// A designer's command that lists, in the log, the path of every scene object on one layer.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class LayerFinder : public Component {
 public:
  std::string NeedLayer;  // the layer's name
  std::map<std::string, std::vector<std::string>>
      ObjOnLayer;  // object paths by layer name, from the last Find

  static void Describe(TypeBuilder<LayerFinder>& t);

  void Find();
};

}  // namespace wh
