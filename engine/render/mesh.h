// CPU-side triangle meshes and the procedural primitives every model is built from.
// Primitives fill the unit cube centred at the origin, so a part's size is simply its scale.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace wh {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 color{1.0f};  // multiplied by the instance colour; white on primitives
};

// Triangles are wound counter-clockwise seen from outside in right-handed coordinates.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
};

enum class Primitive { Box, Sphere, Capsule, Cylinder, Cone, Plane };
inline constexpr int kPrimitiveCount = 6;

MeshData MakeBox();
// `segments` around the vertical axis, `rings` from pole to pole.
MeshData MakeSphere(int segments = 16, int rings = 10);
// A cylinder with rounded ends; the ends take a quarter of the height each.
MeshData MakeCapsule(int segments = 12, int cap_rings = 4);
MeshData MakeCylinder(int segments = 12);
// Apex at +y, base at -y.
MeshData MakeCone(int segments = 12);
// A square in the xz plane facing +y.
MeshData MakePlane();
MeshData MakePrimitive(Primitive primitive);

}  // namespace wh
