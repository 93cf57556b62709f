// Checks scene files for a designer without running them: each file is loaded with its prefabs, and
// every problem (a load error, a field against its flags, a rule of a component type) becomes one line
// naming the file, the object, the component and the field, what is wrong and what to do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wh {

class Component;
class Engine;
class Object;

// Where a scene rule puts what it finds: the component the problem belongs to, the field ("" for the
// component as a whole), and what is wrong and what to do.
class SceneProblems {
 public:
  virtual void Add(const Component& at, std::string_view field, std::string problem) = 0;

 protected:
  ~SceneProblems() = default;
};

// A rule across the objects of one scene file, for what a component's own checks cannot see (a task's
// creature must be one the level's spawn table places where the task sends the player). `roots` are the
// file's top objects, loaded but never started.
using SceneRule = void (*)(const std::vector<const Object*>& roots, SceneProblems& out);

// Runs `rule` in every later validation, after the components' own checks; adding it again is harmless.
void AddSceneRule(SceneRule rule);

// The problems of the scene file at `path`, one line each; none when the file is sound. A file that does
// not load is one problem, the load error.
std::vector<std::string> ValidateSceneFile(Engine& engine, const std::string& path);

// The scene names of every scene file in <data>/scenes, in name order.
std::vector<std::string> AllSceneNames(const Engine& engine);

}  // namespace wh
