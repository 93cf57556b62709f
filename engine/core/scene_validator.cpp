/*
 * Turns one scene file into a list of problem lines. If loading throws, the load error is the
 * single line returned. Otherwise each object tree is walked so component types check their own
 * data, and then the registered rules see the roots together. Both passes append to the same
 * vector through one ProblemLines. The rules sit in a process-wide list, so a rule added after a
 * validation does not affect its result.
 */
#include "engine/core/scene_validator.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_loader.h"
#include "engine/core/type_registry.h"

namespace wh {
namespace {

// Being a function-local static, the list is built on first use, so a rule can be added even
// during static initialization.
std::vector<SceneRule>& SceneRules() {
  static std::vector<SceneRule> rules;
  return rules;
}

// Turns each problem a component or a scene rule reports into a line in the loader's "file: object,
// component, field" form.
class ProblemLines : public DataProblems, public SceneProblems {
 public:
  // Keeps references, so the vector and the file name must outlive this object.
  ProblemLines(std::vector<std::string>& lines, const std::string& file) : lines_(lines), file_(file) {}
  // Sets the prefix that the two-argument Add puts before each line, so it has to run before a
  // component's checks.
  void At(const Object& object, const Component& component) {
    prefix_ = file_ + ": object \"" + object.Path() + "\", component \"" + component.Type().Name() + "\"";
  }
  void Add(std::string_view field, std::string problem) override {
    std::string line = prefix_;
    if (!field.empty()) line += ", field \"" + std::string(field) + "\"";
    lines_.push_back(line + ": " + problem);
  }
  void Add(const Component& at, std::string_view field, std::string problem) override {
    At(at.GetObject(), at);
    Add(field, std::move(problem));
  }

 private:
  std::vector<std::string>& lines_;
  const std::string& file_;
  std::string prefix_;
};

void CheckTree(const Object& object, ProblemLines& out) {
  for (const auto& component : object.Components()) {
    out.At(object, *component);
    component->Type().CheckData(*component, out);
  }
  for (const auto& child : object.Children()) CheckTree(*child, out);
}

}  // namespace

std::vector<std::string> ValidateSceneFile(Engine& engine, const std::string& path) {
  std::vector<std::string> lines;
  // Owns the trees while the rules run; the raw pointers in `tops` die with it on return.
  std::vector<std::unique_ptr<Object>> roots;
  try {
    SceneLoader loader(engine);
    roots = loader.LoadFile(path);
  } catch (const LoadError& e) {
    lines.push_back(e.what());
    return lines;
  }
  ProblemLines out(lines, path);
  for (const auto& root : roots) CheckTree(*root, out);
  std::vector<const Object*> tops;
  for (const auto& root : roots) tops.push_back(root.get());
  for (SceneRule rule : SceneRules()) rule(tops, out);
  return lines;
}

void AddSceneRule(SceneRule rule) {
  std::vector<SceneRule>& rules = SceneRules();
  // Compares function addresses, so one function is listed once however often it is added.
  if (std::find(rules.begin(), rules.end(), rule) == rules.end()) rules.push_back(rule);
}

std::vector<std::string> AllSceneNames(const Engine& engine) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(engine.Config().data_dir) / "scenes";
  // Given an error code, a folder that cannot be opened yields the end iterator, so the result is
  // an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".json")
      names.push_back(entry.path().stem());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace wh
