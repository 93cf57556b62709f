// The game's real scenes, loaded headless with the systems a run has (physics, animation, audio, UI), so
// that a scene switch really loads the next scene and controls are pressed as a pointer presses them.
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"
#include "game_test.h"

namespace wh::testing {

class SceneTest : public GameTest {
 protected:
  SceneTest() {
    RegisterAllTypes();
    engine.AddSystem(physics);
    engine.AddSystem(audio);
    engine.AddSystem(animation);
    engine.AddSystem(ui);
  }
  ~SceneTest() override { engine.Shutdown(); }

  Object& Find(const std::string& path) {
    Object* object = engine.FindPath(path);
    if (!object) ADD_FAILURE() << "no object " << path;
    return object ? *object : engine.CreateObject("missing");
  }
  // Presses the control as a pointer would; false when it is covered, hidden or not interactable, and the
  // test's output says which.
  bool Click(const std::string& path) {
    std::string why;
    const bool pressed = ui.Click(Find(path), &why);
    if (!pressed) std::cout << "not pressed: " << why << "\n";
    return pressed;
  }
  std::string Scene() { return engine.ActiveScene().Name(); }
  std::vector<std::string> HostMethods() {
    std::vector<std::string> out;
    for (const HostCall& call : engine.GetHost().Calls()) out.push_back(call.method);
    return out;
  }
  std::vector<std::string> ErrorLines() const {
    std::vector<std::string> out;
    for (const auto& line : log->Since(first_line)) {
      if (line.level == LogLevel::Error) out.push_back(line.text);
    }
    return out;
  }

  const std::string data = WH_SOURCE_DIR "/data";
  PhysicsWorld physics;
  AudioSystem audio{engine.GetTime(), AudioOutput::Null, data + "/sound"};
  AnimationSystem animation{data + "/animators"};
  UiSystem ui{engine};
};

}  // namespace wh::testing
