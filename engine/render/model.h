// Models described as data: a creature or the player's animal is a set of primitive parts, each with a
// role that tells the procedural poses how it moves (legs swing, the head bobs, the tail sways).
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace wh {

enum class PartRole { Body, Head, Neck, Leg, Arm, Tail, Ear, Segment, Detail };

struct ModelPart {
  std::string name;
  PartRole role = PartRole::Detail;
  Primitive shape = Primitive::Box;
  glm::vec3 size{1.0f};      // extent along the part's own axes, world units
  glm::vec3 offset{0.0f};    // centre in model space (feet on y = 0, facing +z)
  glm::vec3 rotation{0.0f};  // Euler degrees, yaw(y) * pitch(x) * roll(z)
  glm::vec3 color{1.0f};
  glm::vec3 pivot{0.0f};  // the joint it turns about, model space
  float phase = 0.0f;     // where in the stride cycle a leg, arm or segment is, 0..1
  int parent = -1;        // index of the part it moves with, always before this one
  glm::mat4 rest{1.0f};   // offset * rotation * size, filled when the model is parsed
};

// How strongly a model's poses move; every value has a default so most models name none.
struct Gait {
  float stride_degrees = 28.0f;   // leg swing either side at walking speed
  float steps_per_second = 1.6f;  // stride cycles per second at speed 1
  float bob = 0.03f;              // body rise and fall while walking, world units
  float breath = 0.015f;          // relative chest swell while idle
  float lunge = 0.35f;            // how far the body shoots forward in an attack, world units
};

struct Model {
  std::string name;
  std::vector<ModelPart> parts;
  Gait gait;
  float shadow_radius = 0.5f;               // blob shadow under the model, world units
  glm::vec3 box_low{0.0f}, box_high{0.0f};  // tight box around the parts at rest, model space
  // A sphere around every part in model space, with room for poses; used for culling.
  glm::vec3 bounds_centre{0.0f};
  float bounds_radius = 0.0f;
};

// Reads one model from its JSON description. Throws std::runtime_error naming `source` and the part
// for unknown shapes or roles, malformed vectors, missing parents and a model without parts.
Model ParseModel(const nlohmann::json& json, const std::string& source);

// Every model under a folder (data/models), by name.
class ModelLibrary {
 public:
  // Loads every *.json file in `folder`. A file that cannot be used is left out and its message (naming
  // the file and the fault) kept in Errors(); the other models load. Throws when the folder cannot be listed.
  static ModelLibrary LoadFolder(const std::string& folder);
  void Add(Model model);
  // The model called `name`, or nullptr.
  const Model* Find(const std::string& name) const;
  const std::map<std::string, Model>& All() const { return models_; }
  // The files LoadFolder left out, one message each.
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  std::map<std::string, Model> models_;
  std::vector<std::string> errors_;
};

}  // namespace wh
