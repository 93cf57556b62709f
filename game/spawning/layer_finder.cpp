/*
 * Walks the scene's object trees, groups the paths by layer name and logs the group for NeedLayer
 * as one message.
 */
#include "game/spawning/layer_finder.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace wh {

void LayerFinder::Describe(TypeBuilder<LayerFinder>& t) {
  t.Field("NeedLayer", &LayerFinder::NeedLayer).Bind("Find", &LayerFinder::Find);
}

namespace {

// From the object up to its root, each name followed by "/".
std::string UpwardPath(const Object& object) {
  // The path reads from the object outwards: a Paw under Wolf under Level gives "Paw/Wolf/Level/".
  std::string path;
  for (const Object* o = &object; o; o = o->Parent()) path += fmt::format("{0}/", o->Name());
  return path;
}

// Adds a parent before its children, so the listing follows the tree order.
void Collect(const Object& object, std::map<std::string, std::vector<std::string>>& out) {
  out[Layers::Name(object.Layer())].push_back(UpwardPath(object));
  for (const auto& child : object.Children()) Collect(*child, out);
}

}  // namespace

void LayerFinder::Find() {
  // Without this a second Find would list the objects of the first one again.
  ObjOnLayer.clear();
  for (Object* root : GetEngine().AllRoots()) Collect(*root, ObjOnLayer);
  auto it = ObjOnLayer.find(NeedLayer);
  if (it == ObjOnLayer.end()) {
    Log::Error(" Key \"{0}\" Not Found in Objects", NeedLayer);
    return;
  }
  std::string listing;
  for (size_t i = 0; i < it->second.size(); ++i) {
    if (i) listing += "\n";
    listing += it->second[i];
  }
  Log::Info("{}", listing);
}

}  // namespace wh
