/*
 * Builds the primitive shapes as vertex and index lists around the origin. Round shapes describe a
 * bottom-to-top profile that AddRevolution sweeps about the y axis, and AddDisc closes flat ends;
 * the box and the plane lay their quads directly. The helpers append to the mesh and index from
 * its current vertex count, so several can build one mesh in turn. Surfaces that meet at a hard
 * edge keep separate vertices, because each needs its own normal.
 */
#include "engine/render/mesh.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace wh {
namespace {

uint32_t AddVertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal) {
  mesh.vertices.push_back({position, normal, glm::vec3(1.0f)});
  return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

// Corners go counter-clockwise as seen from outside; the quad is split along the a-c diagonal.
void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// A flat disc at height y facing up (+1) or down (-1).
void AddDisc(MeshData& mesh, int segments, float y, float radius, float facing) {
  // `facing` is used directly as the normal's y, so it has to be exactly +1 or -1.
  uint32_t centre = AddVertex(mesh, {0.0f, y, 0.0f}, {0.0f, facing, 0.0f});
  uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
  for (int i = 0; i < segments; ++i) {
    float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    AddVertex(mesh, {radius * std::cos(a), y, radius * std::sin(a)}, {0.0f, facing, 0.0f});
  }
  for (int i = 0; i < segments; ++i) {
    uint32_t p = first + static_cast<uint32_t>(i);
    // The modulo closes the fan: with 12 segments, rim vertex 11 joins vertex 0.
    uint32_t q = first + static_cast<uint32_t>((i + 1) % segments);
    // Angles grow from +x towards +z, which is clockwise seen from above.
    if (facing > 0.0f) {
      // With p on +x and q towards +z, q cross p points to +y, so this order faces up and the
      // other one down.
      mesh.indices.insert(mesh.indices.end(), {centre, q, p});
    } else {
      mesh.indices.insert(mesh.indices.end(), {centre, p, q});
    }
  }
}

// Rings of a surface of revolution: `profile` lists (radius, y, normal radial part, normal y part) from the
// bottom up. Consecutive rings are joined by quads facing outwards.
struct ProfilePoint {
  // The normal parts need not have unit length, as AddRevolution normalizes them, but they must
  // not both be zero.
  float radius, y, normal_radial, normal_y;
};

// Adds segments + 1 vertices per profile point; a 12-segment cylinder side has 2 * 13 = 26.
void AddRevolution(MeshData& mesh, int segments, const std::vector<ProfilePoint>& profile) {
  uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
  for (const ProfilePoint& p : profile) {
    // The inclusive bound repeats the first column at the full turn, so the quads below can use i
    // + 1 without wrapping.
    for (int i = 0; i <= segments; ++i) {
      float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
      glm::vec3 radial(std::cos(a), 0.0f, std::sin(a));
      glm::vec3 normal = glm::normalize(radial * p.normal_radial + glm::vec3(0.0f, p.normal_y, 0.0f));
      AddVertex(mesh, radial * p.radius + glm::vec3(0.0f, p.y, 0.0f), normal);
    }
  }
  uint32_t stride = static_cast<uint32_t>(segments + 1);
  // Written as r + 1 < size because size() - 1 would wrap to a huge value for an empty profile.
  for (size_t r = 0; r + 1 < profile.size(); ++r) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
      uint32_t lower = first + static_cast<uint32_t>(r) * stride + i;
      uint32_t upper = lower + stride;
      // Up cross the direction of growing angle points away from the axis, so this order faces
      // outwards. Where a ring has shrunk to a point, one of the two triangles has no area and the
      // other fills the gap.
      AddQuad(mesh, lower, upper, upper + 1, lower + 1);
    }
  }
}

}  // namespace

// Four vertices per face, 24 in all, so that each face keeps its flat normal.
MeshData MakeBox() {
  MeshData mesh;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // Two axes spanning the face, ordered so that u x v = n.
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // For n = +x, u is +y and v is x cross y = +z; y cross z gives +x again, which makes a, b, d,
    // e counter-clockwise from outside.
    glm::vec3 v = glm::cross(n, u);
    glm::vec3 c = n * 0.5f;
    uint32_t a = AddVertex(mesh, c - u * 0.5f - v * 0.5f, n);
    uint32_t b = AddVertex(mesh, c + u * 0.5f - v * 0.5f, n);
    uint32_t d = AddVertex(mesh, c + u * 0.5f + v * 0.5f, n);
    uint32_t e = AddVertex(mesh, c - u * 0.5f + v * 0.5f, n);
    AddQuad(mesh, a, b, d, e);
  }
  return mesh;
}

// `rings` must be at least 1, since it divides the angle. The defaults give 11 profile points of
// 17 vertices, 187 in all.
MeshData MakeSphere(int segments, int rings) {
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    // Runs from pi at the bottom pole to 0 at the top, because AddRevolution expects the profile
    // from the bottom up.
    float polar = glm::pi<float>() * (1.0f - static_cast<float>(r) / static_cast<float>(rings));
    float s = std::sin(polar), c = std::cos(polar);
    profile.push_back({0.5f * s, 0.5f * c, s, c});
  }
  MeshData mesh;
  AddRevolution(mesh, segments, profile);
  return mesh;
}

MeshData MakeCapsule(int segments, int cap_rings) {
  // Caps are squashed hemispheres: radius 0.5 across, 0.25 tall, so the whole fits the unit cube.
  std::vector<ProfilePoint> profile;
  // Both caps add their own widest ring, at y = -0.25 and y = 0.25, and the quads joining these
  // two rings form the straight side. `cap_rings` must be at least 1.
  auto add_cap = [&](float centre_y, float from, float to) {
    for (int r = 0; r <= cap_rings; ++r) {
      float polar = from + (to - from) * static_cast<float>(r) / static_cast<float>(cap_rings);
      float s = std::sin(polar), c = std::cos(polar);
      // Normal of an ellipse with semi-axes 0.5 (radial) and 0.25 (vertical).
      profile.push_back({0.5f * s, centre_y + 0.25f * c, s / 0.5f, c / 0.25f});
    }
  };
  add_cap(-0.25f, glm::pi<float>(), glm::half_pi<float>());
  add_cap(0.25f, glm::half_pi<float>(), 0.0f);
  MeshData mesh;
  AddRevolution(mesh, segments, profile);
  return mesh;
}

MeshData MakeCylinder(int segments) {
  MeshData mesh;
  // The side normals are purely radial; the discs add their own rims, which keeps the edges sharp.
  AddRevolution(mesh, segments, {{0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 0.0f}});
  AddDisc(mesh, segments, 0.5f, 0.5f, 1.0f);
  AddDisc(mesh, segments, -0.5f, 0.5f, -1.0f);
  return mesh;
}

// The apex is a full ring of vertices at radius 0, each with the normal of its own direction, so
// shading still varies around the tip.
MeshData MakeCone(int segments) {
  MeshData mesh;
  // The side normal leans up by the slope: radius 0.5 over height 1.
  AddRevolution(mesh, segments, {{0.5f, -0.5f, 1.0f, 0.5f}, {0.0f, 0.5f, 1.0f, 0.5f}});
  AddDisc(mesh, segments, -0.5f, 0.5f, -1.0f);
  return mesh;
}

// One-sided: the winding faces +y, so back-face culling hides it from below.
MeshData MakePlane() {
  MeshData mesh;
  glm::vec3 up(0, 1, 0);
  uint32_t a = AddVertex(mesh, {-0.5f, 0, -0.5f}, up);
  uint32_t b = AddVertex(mesh, {-0.5f, 0, 0.5f}, up);
  uint32_t c = AddVertex(mesh, {0.5f, 0, 0.5f}, up);
  uint32_t d = AddVertex(mesh, {0.5f, 0, -0.5f}, up);
  AddQuad(mesh, a, b, c, d);
  return mesh;
}

MeshData MakePrimitive(Primitive primitive) {
  switch (primitive) {
    case Primitive::Box:
      return MakeBox();
    case Primitive::Sphere:
      return MakeSphere();
    case Primitive::Capsule:
      return MakeCapsule();
    case Primitive::Cylinder:
      return MakeCylinder();
    case Primitive::Cone:
      return MakeCone();
    case Primitive::Plane:
      return MakePlane();
  }
  // Reached only by a value outside the enum, such as a cast integer.
  return MakeBox();
}

}  // namespace wh
