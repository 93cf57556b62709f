// A fresh engine with a physics world for each test, a component that writes down the contact calls its
// object receives, and builders for the usual shapes.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/height_field.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace wh::testing {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Writes "<object>: enter|stay|exit|collide <other collider's object>" to the journal.
class ContactJournal : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void OnCollisionEnter(const Collision& collision) override {
    Note("collide", *collision.collider);
    last = collision;
  }
  Collision last;

 private:
  void Note(const char* what, const Collider& other) {
    Journal().push_back(GetObject().Name() + ": " + what + " " + other.GetObject().Name());
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    RegisterPhysicsTypes();
    Registry::Register<ContactJournal>("ContactJournal");
    engine.AddSystem(physics);
    Journal().clear();
  }

  // One frame of exactly one physics step.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine.RunFrame(0.02f);
  }
  // The journal lines written since the last call.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    lines.swap(Journal());
    return lines;
  }

  Object& Make(const std::string& name, const glm::vec3& position, Object* parent = nullptr) {
    Object& o = engine.CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(position);
    return o;
  }
  BoxCollider& AddBox(Object& o, const glm::vec3& size, bool trigger = false) {
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.is_trigger = trigger;
    return box;
  }
  SphereCollider& AddSphere(Object& o, float radius, bool trigger = false) {
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.radius = radius;
    sphere.is_trigger = trigger;
    return sphere;
  }
  Rigidbody& AddBody(Object& o, bool kinematic = false) {
    auto& body = o.AddComponent<Rigidbody>();
    body.is_kinematic = kinematic;
    return body;
  }
  // A kinematic sphere that the test moves by writing its transform.
  Object& Visitor(const std::string& name, const glm::vec3& position, float radius = 0.25f) {
    Object& o = Make(name, position);
    AddSphere(o, radius);
    AddBody(o, true);
    o.AddComponent<ContactJournal>();
    return o;
  }
  // A still trigger box with a journal.
  Object& Zone(const std::string& name, const glm::vec3& position, const glm::vec3& size = glm::vec3(2.0f)) {
    Object& o = Make(name, position);
    AddBox(o, size, true);
    o.AddComponent<ContactJournal>();
    return o;
  }
  // A terrain of 9 x 9 samples over 40 x 40 units from (-20, 0, -20), with heights from `height(x, z)`.
  template <typename F>
  TerrainCollider& Terrain(F&& height) {
    Object& o = Make("Ground", glm::vec3(0.0f));
    o.SetLayer(12);
    auto& terrain = o.AddComponent<TerrainCollider>();
    HeightField& f = terrain.height_field;
    f.columns = f.rows = 9;
    f.size = {40.0f, 40.0f};
    f.origin = {-20.0f, 0.0f, -20.0f};
    for (int r = 0; r < f.rows; ++r) {
      for (int c = 0; c < f.columns; ++c) f.heights.push_back(height(-20.0f + 5.0f * c, -20.0f + 5.0f * r));
    }
    return terrain;
  }

  Engine engine{EngineConfig{}};
  PhysicsWorld physics;
};

}  // namespace wh::testing
