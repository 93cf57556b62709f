// The physics world's contacts: trigger pairs tested by GJK during Bullet's step, solid contacts read from
// Bullet's manifolds after it.
#include <climits>

#include "engine/physics/capsule_terrain_algorithm.h"
#include "engine/physics/collider.h"
#include "engine/physics/convex_overlap.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_internals.h"
#include "engine/physics/rigidbody.h"

namespace wh {

using namespace physics_internals;

// Hands pairs with a trigger in them to TestTriggerPair instead of Bullet's contact generation.
class PhysicsWorld::Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration& configuration, PhysicsWorld& world)
      : btCollisionDispatcher(&configuration), world_(world) {
    setNearCallback(&Near);
  }

 private:
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (!static_cast<Dispatcher&>(dispatcher).world_.TestTriggerPair(pair)) {
      btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }
  }
  PhysicsWorld& world_;
};

std::unique_ptr<btCollisionDispatcher> PhysicsWorld::MakeDispatcher(btCollisionConfiguration& configuration) {
  auto dispatcher = std::make_unique<Dispatcher>(configuration, *this);
  capsule_terrain_ = std::make_unique<CapsuleTerrainAlgorithm::CreateFunc>(false);
  terrain_capsule_ = std::make_unique<CapsuleTerrainAlgorithm::CreateFunc>(true);
  dispatcher->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE,
                                          capsule_terrain_.get());
  dispatcher->registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                          terrain_capsule_.get());
  return dispatcher;
}

void PhysicsWorld::CollectContacts() {
  int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
    const int points = m.getNumContacts();
    if (points == 0) continue;  // a pair near enough for Bullet to keep, not touching: its bodies stay unread
    const btCollisionObject& first = *m.getBody0();
    const btCollisionObject& second = *m.getBody1();
    bool trigger = ((first.getCollisionFlags() | second.getCollisionFlags()) &
                    btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    // The points of a manifold mostly name the same parts: each collider is looked up once per part.
    Collider *a = nullptr, *b = nullptr;
    int part_a = INT_MIN, part_b = INT_MIN;  // no part yet: Bullet's part numbers start at -1
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& point = m.getContactPoint(p);
      // Touching means overlapping; a solid contact that pushed this step counts too (it may have stopped
      // a fast body just short of the surface).
      if (point.getDistance() > 0 && (trigger || point.getAppliedImpulse() <= 0)) continue;
      if (point.m_index0 != part_a) a = ColliderAt(first, part_a = point.m_index0);
      if (point.m_index1 != part_b) b = ColliderAt(second, part_b = point.m_index1);
      if (!a || !b) continue;
      glm::vec3 normal = ToGlm(point.m_normalWorldOnB);
      contacts_.AddPoint(*a, *b, trigger, normal * point.getAppliedImpulse(),
                         ToGlm(point.getPositionWorldOnB()), normal);
    }
  }
}

bool PhysicsWorld::CollectConvexParts(const btCollisionObject& object, std::vector<ConvexPart>& parts) {
  parts.clear();
  const btCollisionShape& shape = *object.getCollisionShape();
  if (shape.isConvex()) {
    parts.push_back(
        {static_cast<const btConvexShape*>(&shape), object.getWorldTransform(), ColliderAt(object, 0)});
    return true;
  }
  if (shape.isCompound()) {
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      const btCollisionShape& child = *compound.getChildShape(i);
      if (!child.isConvex()) return false;
      parts.push_back({static_cast<const btConvexShape*>(&child),
                       object.getWorldTransform() * compound.getChildTransform(i), ColliderAt(object, i)});
    }
    return true;
  }
  return shape.getShapeType() == EMPTY_SHAPE_PROXYTYPE;  // a body without solid parts: nothing to test
}

bool PhysicsWorld::TestTriggerPair(const btBroadphasePair& pair) {
  const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (((a.getCollisionFlags() | b.getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0) {
    return false;
  }
  const bool a_convex = CollectConvexParts(a, parts_a_), b_convex = CollectConvexParts(b, parts_b_);
  if (!a_convex && !b_convex) return false;
  if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax, pair.m_pProxy1->m_aabbMin,
                            pair.m_pProxy1->m_aabbMax)) {
    return true;  // the broadphase drops pairs a few steps late
  }
  if (!a_convex || !b_convex) {  // one side is a terrain, which never joins a body: the other's parts on it
    const btCollisionObject& ground = a_convex ? b : a;
    const auto& triangles = *static_cast<const btConcaveShape*>(ground.getCollisionShape());
    Collider* terrain = ColliderAt(ground, -1);
    for (const ConvexPart& part : a_convex ? parts_a_ : parts_b_) {
      if (part.collider &&
          ConvexMeetsTriangles(*part.shape, part.pose, triangles, ground.getWorldTransform())) {
        contacts_.AddPoint(*part.collider, *terrain, true, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f));
      }
    }
    return true;
  }
  for (const ConvexPart& x : parts_a_) {
    for (const ConvexPart& y : parts_b_) {
      if (x.collider && y.collider && ConvexShapesOverlap(*x.shape, x.pose, *y.shape, y.pose)) {
        contacts_.AddPoint(*x.collider, *y.collider, true, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f));
      }
    }
  }
  return true;
}

}  // namespace wh
