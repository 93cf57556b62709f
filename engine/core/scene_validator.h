// Checks scene files for a designer without running them: each file is loaded with its prefabs, and
// every problem (a load error, a field against its flags, a rule of a component type) becomes one line
// naming the file, the object, the component and the field, what is wrong and what to do.
#pragma once

#include <string>
#include <vector>

namespace wh {

class Engine;

// The problems of the scene file at `path`, one line each; none when the file is sound. A file that does
// not load is one problem, the load error.
std::vector<std::string> ValidateSceneFile(Engine& engine, const std::string& path);

// The scene names of every scene file in <data>/scenes, in name order.
std::vector<std::string> AllSceneNames(const Engine& engine);

}  // namespace wh
