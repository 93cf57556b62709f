// What a collision call and a ray cast report.
#pragma once

#include <glm/glm.hpp>

namespace wh {

class Collider;
class Object;
class Rigidbody;

// Passed to OnCollisionEnter, seen from the receiving side: the other collider, and what the contact did to
// the receiving side's body in the step the two came into contact.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  Rigidbody* rigidbody =
      nullptr;               // the other collider's rigid body, or nullptr for a collider standing alone
  Object* object = nullptr;  // the other collider's object
  glm::vec3 impulse{0.0f};   // total impulse of the contact on the receiving side, N*s (pushes it away)
  glm::vec3 point{0.0f};     // a world point of the contact (the mean of its contact points)
  glm::vec3 normal{0.0f};    // unit world normal pointing from the other collider towards the receiving one
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // unit surface normal at the hit, facing the ray
  float distance = 0;      // from the ray's origin
  Collider* collider = nullptr;
  Object* object = nullptr;  // the collider's object
};

}  // namespace wh
