/*
 * Turns JSON descriptions into Model objects and keeps them by name. ParseModel reads the parts in
 * file order, derives defaults from fields already read, resolves parents among earlier parts and
 * finishes with ComputeBounds. Its helpers report bad input by throwing through Fail, with the
 * file and mostly the part in the message. LoadFolder catches these errors file by file and stores
 * them as text, so the order of the parts matters within a file but one file cannot stop another.
 */
#include "engine/render/model.h"

#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <glm/gtx/euler_angles.hpp>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/json_text.h"

namespace wh {
namespace {

using nlohmann::json;

// Marked noreturn because callers go on to use an iterator right after the check that calls this.
[[noreturn]] void Fail(const std::string& source, const std::string& what) {
  throw std::runtime_error(fmt::format("{}: {}", source, what));
}

// A missing key gives the fallback, and a single number fills all three components, so "size": 2
// means (2, 2, 2).
glm::vec3 ReadVec3(const json& j, const char* key, glm::vec3 fallback, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_number()) return glm::vec3(it->get<float>());
  if (!it->is_array() || it->size() != 3 ||
      !std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number(); })) {
    Fail(where, fmt::format("\"{}\" must be three numbers", key));
  }
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// Accepts a hex string or whatever ReadVec3 accepts; a missing colour is white. "#ff8000" splits
// into 255, 128 and 0 and becomes about (1, 0.502, 0). Numeric colours are taken as they are,
// without scaling or clamping.
glm::vec3 ReadColor(const json& j, const std::string& where) {
  auto it = j.find("color");
  if (it == j.end()) return glm::vec3(1.0f);
  if (it->is_string()) {
    std::string text = it->get<std::string>();
    if (text.size() != 7 || text[0] != '#') Fail(where, "\"color\" must look like \"#rrggbb\"");
    unsigned long value = 0;
    try {
      value = std::stoul(text.substr(1), nullptr, 16);
    } catch (const std::exception&) {
      Fail(where, "\"color\" must look like \"#rrggbb\"");
    }
    return glm::vec3(static_cast<float>((value >> 16) & 0xff), static_cast<float>((value >> 8) & 0xff),
                     static_cast<float>(value & 0xff)) /
           255.0f;
  }
  return ReadVec3(j, "color", glm::vec3(1.0f), where);
}

// Names match case-sensitively, and an unknown one is an error, not a silent box.
Primitive ReadShape(const std::string& name, const std::string& where) {
  static const std::map<std::string, Primitive> shapes = {
      {"box", Primitive::Box},           {"sphere", Primitive::Sphere}, {"capsule", Primitive::Capsule},
      {"cylinder", Primitive::Cylinder}, {"cone", Primitive::Cone},     {"plane", Primitive::Plane}};
  auto it = shapes.find(name);
  if (it == shapes.end()) Fail(where, fmt::format("unknown shape \"{}\"", name));
  return it->second;
}

PartRole ReadRole(const std::string& name, const std::string& where) {
  static const std::map<std::string, PartRole> roles = {
      {"body", PartRole::Body}, {"head", PartRole::Head},       {"neck", PartRole::Neck},
      {"leg", PartRole::Leg},   {"arm", PartRole::Arm},         {"tail", PartRole::Tail},
      {"ear", PartRole::Ear},   {"segment", PartRole::Segment}, {"detail", PartRole::Detail}};
  auto it = roles.find(name);
  if (it == roles.end()) Fail(where, fmt::format("unknown role \"{}\"", name));
  return it->second;
}

// Where a part turns when it has no explicit pivot: limbs at their top, tails at the end nearest the body,
// everything else about its centre.
glm::vec3 DefaultPivot(const ModelPart& part) {
  switch (part.role) {
    case PartRole::Leg:
    case PartRole::Arm:
      // A leg centred at y = 0.4 with height 0.8 turns about y = 0.8. The part's own rotation does
      // not enter into this.
      return part.offset + glm::vec3(0.0f, part.size.y * 0.5f, 0.0f);
    case PartRole::Tail:
      // Models face +z, so the +z end of a tail is the one at the body.
      return part.offset + glm::vec3(0.0f, 0.0f, part.size.z * 0.5f);
    default:
      return part.offset;
  }
}

// Trotting order: diagonal legs move together, so left-front pairs with right-back.
float DefaultPhase(const ModelPart& part) {
  // A part at exactly x = 0 counts as right and one at z = 0 as back.
  bool left = part.offset.x<0.0f, front = part.offset.z> 0.0f;
  float phase = (left == front) ? 0.0f : 0.5f;
  if (part.role == PartRole::Arm) phase += 0.5f;  // arms swing against the leg on their side
  // Segments are delayed by their distance along the body, one full cycle per two units: z = -1
  // gives 0.5. This replaces the phase computed above.
  if (part.role == PartRole::Segment) phase = -part.offset.z * 0.5f;
  // Drops the whole part: an arm at 0.5 + 0.5 = 1.0 returns to 0.
  return phase - static_cast<float>(static_cast<int>(phase));
}

// Needs at least one part, which ParseModel has checked, and its gait already read, since the
// lunge widens the radius.
void ComputeBounds(Model& model) {
  glm::vec3 low(1e9f), high(-1e9f);
  for (const ModelPart& part : model.parts) {
    for (int corner = 0; corner < 8; ++corner) {
      // Bits 0, 1 and 2 of `corner` choose the side in x, y and z; corner 5 is (0.5, -0.5, 0.5).
      glm::vec3 unit((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
      glm::vec3 p(part.rest * glm::vec4(unit, 1.0f));
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
  }
  model.box_low = low;
  model.box_high = high;
  // The sphere shares the box's centre. A 1 x 1 x 2 box with the default lunge gets a radius of
  // about 1.22 + 0.35 + 0.25 = 1.82.
  model.bounds_centre = (low + high) * 0.5f;
  // Poses can lay a model on its side or push it forward: allow for that.
  model.bounds_radius = glm::length(high - low) * 0.5f + model.gait.lunge + 0.25f;
}

}  // namespace

// A value of the wrong JSON type, such as text for "phase", leaves here as json::exception, which
// is not a std::runtime_error; callers have to catch both.
Model ParseModel(const json& j, const std::string& source) {
  if (!j.is_object()) Fail(source, "a model must be a JSON object");
  Model model;
  model.name = j.value("name", std::string());
  if (model.name.empty()) Fail(source, "a model needs a \"name\"");
  model.shadow_radius = j.value("shadow_radius", model.shadow_radius);
  if (auto g = j.find("gait"); g != j.end()) {
    model.gait.stride_degrees = g->value("stride_degrees", model.gait.stride_degrees);
    model.gait.steps_per_second = g->value("steps_per_second", model.gait.steps_per_second);
    model.gait.bob = g->value("bob", model.gait.bob);
    model.gait.breath = g->value("breath", model.gait.breath);
    model.gait.lunge = g->value("lunge", model.gait.lunge);
  }
  auto parts = j.find("parts");
  if (parts == j.end() || !parts->is_array() || parts->empty()) Fail(source, "a model needs \"parts\"");
  for (const json& p : *parts) {
    ModelPart part;
    // Unnamed parts are called by their index, "part 0" onwards, and can be named as parents that
    // way.
    part.name = p.value("name", fmt::format("part {}", model.parts.size()));
    std::string where = fmt::format("{}: part \"{}\"", source, part.name);
    part.role = ReadRole(p.value("role", std::string("detail")), where);
    part.shape = ReadShape(p.value("shape", std::string("box")), where);
    part.size = ReadVec3(p, "size", part.size, where);
    part.offset = ReadVec3(p, "offset", part.offset, where);
    part.rotation = ReadVec3(p, "rotation", part.rotation, where);
    part.color = ReadColor(p, where);
    // The default pivot and phase depend on role, size and offset, so those must be read before
    // these two lines.
    part.pivot = ReadVec3(p, "pivot", DefaultPivot(part), where);
    part.phase = p.value("phase", DefaultPhase(part));
    // Applies from right to left: scale the unit cube, roll, pitch, yaw, then move to the offset.
    // Scaling first keeps `size` along the part's own axes.
    part.rest = glm::translate(glm::mat4(1.0f), part.offset) *
                glm::eulerAngleYXZ(glm::radians(part.rotation.y), glm::radians(part.rotation.x),
                                   glm::radians(part.rotation.z)) *
                glm::scale(glm::mat4(1.0f), part.size);
    if (auto parent = p.find("parent"); parent != p.end()) {
      std::string parent_name = parent->get<std::string>();
      // Searches only parts already stored, and this one is stored after the lookup. A parent's
      // index is therefore always lower than its child's, which rules out cycles and lets one
      // forward pass handle parents first. With duplicate names the first match wins.
      auto found = std::find_if(model.parts.begin(), model.parts.end(),
                                [&](const ModelPart& other) { return other.name == parent_name; });
      if (found == model.parts.end()) {
        Fail(where, fmt::format("parent \"{}\" must be a part listed before it", parent_name));
      }
      part.parent = static_cast<int>(found - model.parts.begin());
    }
    model.parts.push_back(std::move(part));
  }
  ComputeBounds(model);
  return model;
}

// Looks at the folder itself, not its subfolders.
ModelLibrary ModelLibrary::LoadFolder(const std::string& folder) {
  ModelLibrary library;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the outcome repeatable when two files use the
  // same model name, where the later path wins.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    // One broken file costs its own model only.
    try {
      // A file that cannot be opened yields empty text, which the parser rejects, so it also ends
      // up in the errors.
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      json j;
      try {
        j = json::parse(text.str());
      } catch (const json::exception& e) {
        // Rethrown as std::runtime_error with the path, to be caught by the second outer handler.
        Fail(path.string(), "not valid JSON: " + JsonReason(e));
      }
      library.Add(ParseModel(j, path.string()));
    } catch (const json::exception& e) {
      // Type errors from ParseModel carry no file name, so it is added here; messages made by Fail
      // already have it.
      library.errors_.push_back(path.string() + ": " + JsonReason(e));
    } catch (const std::runtime_error& e) {
      library.errors_.push_back(e.what());
    }
  }
  return library;
}

// A model with a known name replaces the old one in place, so pointers from Find stay valid but
// then show the new model.
void ModelLibrary::Add(Model model) {
  std::string name = model.name;
  models_[name] = std::move(model);
}

// The pointer refers into the library's map and must not outlive the library; adding other models
// does not move it.
const Model* ModelLibrary::Find(const std::string& name) const {
  auto it = models_.find(name);
  return it == models_.end() ? nullptr : &it->second;
}

}  // namespace wh
