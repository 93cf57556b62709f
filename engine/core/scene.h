// A loaded scene: its name and its root objects in order. The engine owns the scenes.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace wh {

class Object;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  const std::vector<std::unique_ptr<Object>>& Roots() const { return roots_; }

 private:
  friend class Object;
  friend class Engine;
  std::string name_;
  std::vector<std::unique_ptr<Object>> roots_;
};

// A scene switch that runs over several frames, with progress 0..1 and an activation gate.
class SceneLoad {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool Failed() const { return failed_; }
  const std::string& SceneName() const { return name_; }
  // While false, the loaded scene waits (at progress 0.9) instead of replacing the current one.
  bool allow_activation = true;

 private:
  friend class Engine;
  std::string name_;
  float progress_ = 0;
  int stage_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace wh
