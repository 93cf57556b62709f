// The physics world's ray casts and shape sweeps, and the index of still solids the sweeps look through.
#include <algorithm>

#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_internals.h"
#include "engine/physics/rigidbody.h"

namespace wh {

using namespace physics_internals;

// Layer-mask filtering done here rather than with Bullet's group/mask pairs: those are tested both ways, so a
// ray would miss triggers and layers that do not list the ray's own group.
template <bool kEveryHit>
struct PhysicsWorld::RayCallback : btCollisionWorld::RayResultCallback {
  // Empties the caller's vector before any cast, so a query that CastRay turns away early still
  // yields no hits instead of those of the previous query.
  RayCallback(uint32_t mask, float length, std::vector<RaycastHit>& out)
      : layer_mask(mask), ray_length(length), hits(out) {
    hits.clear();
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Bullet asks this once per object, before it knows which part the ray meets. With a single
    // solid the layer can be settled here, which spares the shape test.
    if (object.getUserIndex() == kBodyTag &&
        static_cast<const Rigidbody*>(object.getUserPointer())->solids_.size() > 1) {
      return true;  // its parts may lie on different layers: addSingleResult decides
    }
    const Collider* c = ColliderAt(object, -1);
    return c && (layer_mask & Layers::Bit(c->GetObject().Layer())) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
    // For a compound shape Bullet passes the child's index in m_triangleIndex, and for a terrain
    // the triangle's; without shape info -1 stands for the object as a whole.
    int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderAt(*result.m_collisionObject, child);
    // Returning the fraction unchanged leaves the ray at its present length, so a part on a
    // masked-out layer does not hide what lies behind it.
    if (!c || (layer_mask & Layers::Bit(c->GetObject().Layer())) == 0) return m_closestHitFraction;
    // In nearest mode a hit must beat the one already held. With a ray of length 10 and a hit held
    // at distance 4, a fraction of 0.5 is dropped (0.5 >= 0.4), while 0.3 replaces it and gives
    // distance 3.
    if (!kEveryHit && !hits.empty() && result.m_hitFraction >= hits.front().distance / ray_length) {
      return m_closestHitFraction;
    }
    btVector3 normal =
        normal_in_world ? result.m_hitNormalLocal
                        : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    RaycastHit hit;
    hit.distance = result.m_hitFraction * ray_length;
    hit.normal = glm::normalize(ToGlm(normal));
    hit.collider = c;
    hit.object = &c->GetObject();
    if (!kEveryHit) hits.clear();
    // One hit per collider, the nearest: a ray along a terrain edge meets two of its triangles.
    auto same = std::find_if(hits.begin(), hits.end(), [c](const RaycastHit& h) { return h.collider == c; });
    if (same == hits.end()) {
      hits.push_back(hit);
    } else if (hit.distance < same->distance) {
      *same = hit;
    }
    m_collisionObject = result.m_collisionObject;
    // Shortening the ray lets Bullet skip whatever lies farther off. When every hit is wanted the
    // fraction stays at 1, or colliders behind the first one would be lost.
    if (!kEveryHit) m_closestHitFraction = result.m_hitFraction;
    return m_closestHitFraction;
  }

  uint32_t layer_mask;
  float ray_length;
  std::vector<RaycastHit>& hits;
};

template <typename Callback>
void PhysicsWorld::CastRay(const glm::vec3& origin, const glm::vec3& direction, float length,
                           Callback& callback) {
  // Written as a negation so that a NaN length is refused too. A zero direction has to stop here
  // because it cannot be normalized.
  if (!(length > 0) || glm::length(direction) == 0 || callback.layer_mask == 0) return;
  SyncForQuery();
  btVector3 from = ToBt(origin);
  btVector3 to = ToBt(origin + glm::normalize(direction) * length);
  world_->rayTest(from, to, callback);
  // The callback leaves the point unset; it is worked out here from the distance. From the origin
  // along (0, 0, 2) with length 10 the ray ends at (0, 0, 10), and a hit at fraction 0.25 gets
  // distance 2.5 and point (0, 0, 2.5).
  for (RaycastHit& hit : callback.hits) hit.point = origin + glm::normalize(direction) * hit.distance;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float length, uint32_t layer_mask) {
  // Borrows a vector owned by the world, so repeated casts reuse its memory; the hit is copied out
  // on return, before another cast clears it. Two calls on one world must therefore not overlap.
  RayCallback<false> callback(layer_mask, length, nearest_hit_);  // holds one hit at most
  CastRay(origin, direction, length, callback);
  if (callback.hits.empty()) return std::nullopt;
  return callback.hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float length, uint32_t layer_mask) {
  std::vector<RaycastHit> hits;
  RayCallback<true> callback(layer_mask, length, hits);
  CastRay(origin, direction, length, callback);
  // Bullet reports hits in no order of distance. The stable sort keeps hits at equal distances in
  // the order they were reported.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// Still solids on the mask only; the nearest hit whose surface faces against the motion.
struct PhysicsWorld::SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  // The motion is kept unnormalized, since only the sign of its dot product with a normal is used.
  SweepCallback(uint32_t mask, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), layer_mask(mask), motion(to - from) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The tag must be checked before the cast below: a body's user pointer is a Rigidbody, not a
    // Collider. This also keeps bodies out of the sweep's results.
    if (object.getUserIndex() != kColliderTag) return false;
    const auto* c = static_cast<const Collider*>(object.getUserPointer());
    return !c->built_trigger_ && (layer_mask & Layers::Bit(c->GetObject().Layer())) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normal_in_world) override {
    btVector3 normal = normal_in_world ? result.m_hitNormalLocal
                                       : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                             result.m_hitNormalLocal;
    // A floor with normal (0, 1, 0) stops a motion of (0, -1, 0), whose dot product is -1, but not
    // one of (1, 0, 0), whose dot product is 0, so a shape can slide along what it rests on.
    // Leaving the fraction unchanged keeps the sweep going past the ignored surface.
    if (normal.dot(motion) >= 0) return m_closestHitFraction;  // touching, but moving away
    return ClosestConvexResultCallback::addSingleResult(result, normal_in_world);
  }

  uint32_t layer_mask;
  btVector3 motion;
};

// Every still solid on the mask the sweep meets, nearest point of each, into a list the caller keeps.
struct PhysicsWorld::SweepAllCallback : btCollisionWorld::ConvexResultCallback {
  SweepAllCallback(uint32_t mask, float sweep_length, std::vector<RaycastHit>& out)
      : layer_mask(mask), length(sweep_length), hits(out) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object.getUserIndex() != kColliderTag) return false;
    const auto* c = static_cast<const Collider*>(object.getUserPointer());
    return !c->built_trigger_ && (layer_mask & Layers::Bit(c->GetObject().Layer())) != 0;
  }

  // Unlike SweepCallback, this takes surfaces facing along the motion too and leaves the hit's
  // normal unset.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
    // The cast relies on needsCollision having let through only objects tagged as colliders.
    auto* c = static_cast<Collider*>(result.m_hitCollisionObject->getUserPointer());
    const float distance = result.m_hitFraction * length;
    auto same = std::find_if(hits.begin(), hits.end(), [c](const RaycastHit& h) { return h.collider == c; });
    if (same == hits.end()) {
      RaycastHit hit;
      hit.distance = distance;
      // Despite its name, Bullet gives this point in world space for convex sweeps.
      hit.point = ToGlm(result.m_hitPointLocal);
      hit.collider = c;
      hit.object = &c->GetObject();
      hits.push_back(hit);
    } else if (distance < same->distance) {
      same->distance = distance;
    }
    return m_closestHitFraction;  // 1: keep going for the others
  }

  uint32_t layer_mask;
  float length;
  std::vector<RaycastHit>& hits;
};

namespace {

btDbvtVolume BoundsOf(const btCollisionObject& object) {
  btVector3 low, high;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
  return btDbvtVolume::FromMM(low, high);
}

}  // namespace

// The leaf carries the collider's pointer, which the sweep's visitor reads back, and still_leaf_
// keeps the handle that ReindexStillSolid needs. The collider must already have its standalone
// Bullet object.
void PhysicsWorld::IndexStillSolid(Collider& c) {
  c.still_leaf_ = still_solids_->insert(BoundsOf(*c.standalone_), &c);
}

// Refits the existing leaf to the object's present shape and pose. A leaf with outdated bounds
// could make sweeps miss the solid, because the tree is searched by box alone.
void PhysicsWorld::ReindexStillSolid(Collider& c) {
  btDbvtVolume bounds = BoundsOf(*c.standalone_);
  still_solids_->update(c.still_leaf_, bounds);
}

// What Bullet's convexSweepTest does, over the still solids alone.
template <typename Callback>
void PhysicsWorld::SweepStillSolids(const btConvexShape& shape, const btTransform& from,
                                    const btTransform& to, Callback& callback) {
  struct Visit : btDbvt::ICollide {
    Visit(const btConvexShape& s, const btTransform& f, const btTransform& t, Callback& c)
        : shape(s), from(f), to(t), callback(c) {}
    void Process(const btDbvtNode* leaf) override {
      if (callback.m_closestHitFraction == 0) return;  // touching at the start: nothing comes nearer
      btCollisionObject& object = *static_cast<const Collider*>(leaf->data)->standalone_;
      // The filter reads the object through its broadphase proxy, so an indexed solid must also be
      // in Bullet's world.
      if (!callback.needsCollision(object.getBroadphaseHandle())) return;
      btCollisionWorld::objectQuerySingle(&shape, from, to, &object, object.getCollisionShape(),
                                          object.getWorldTransform(), callback, 0);
    }
    const btConvexShape& shape;
    const btTransform &from, &to;
    Callback& callback;
  };
  // The search box is the union of the shape's boxes at both ends: a sphere of radius 0.5 going
  // from x = 0 to x = 4 searches from -0.5 to 4.5. It covers the whole path because callers pass
  // the same rotation for both ends. A diagonal path fills only part of it, and the exact test in
  // Process sorts out the rest.
  btVector3 low, high, end_low, end_high;
  shape.getAabb(from, low, high);
  shape.getAabb(to, end_low, end_high);
  low.setMin(end_low);
  high.setMax(end_high);
  Visit visit(shape, from, to, callback);
  still_solids_->collideTV(still_solids_->m_root, btDbvtVolume::FromMM(low, high), visit);
}

void PhysicsWorld::SweepSphereAll(const glm::vec3& origin, float radius, const glm::vec3& motion,
                                  std::vector<RaycastHit>& hits, uint32_t layer_mask) {
  // Cleared ahead of the early return, so a zero motion or an empty mask gives an empty list. The
  // hits are left in the order the tree was walked, not by distance.
  hits.clear();
  const float length = glm::length(motion);
  if (!(length > 0) || layer_mask == 0) return;
  SyncForQuery(false);
  // A zero or negative radius becomes 0.001, so Bullet is never handed a degenerate sphere.
  btSphereShape sphere(std::max(radius, 1e-3f));
  const btTransform from = ToBt(origin, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  const btTransform to = ToBt(origin + motion, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  SweepAllCallback callback(layer_mask, length, hits);
  SweepStillSolids(sphere, from, to, callback);
}

std::optional<RaycastHit> PhysicsWorld::Sweep(const Collider& collider, const glm::vec3& motion,
                                              uint32_t layer_mask) {
  if (collider.world_ != this) return std::nullopt;
  SyncForQuery(false);
  // Only a convex shape can be swept, so a collider with a terrain's triangle shape, or with none,
  // gives no hit. This check also makes the cast below valid.
  if (!collider.shape_ || !collider.shape_->isConvex()) return std::nullopt;
  Pose pose = ShapePose(collider);
  return SweepShape(static_cast<const btConvexShape&>(*collider.shape_), pose.position, pose.rotation, motion,
                    layer_mask);
}

std::optional<RaycastHit> PhysicsWorld::SweepSphere(const glm::vec3& origin, float radius,
                                                    const glm::vec3& motion, uint32_t layer_mask) {
  SyncForQuery(false);
  btSphereShape sphere(std::max(radius, 1e-3f));
  return SweepShape(sphere, origin, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), motion, layer_mask);
}

// Both single-hit sweeps end here. The shape moves in a straight line without turning, and a
// motion of zero length finds nothing, even where the shape already touches a solid.
std::optional<RaycastHit> PhysicsWorld::SweepShape(const btConvexShape& shape, const glm::vec3& position,
                                                   const glm::quat& rotation, const glm::vec3& motion,
                                                   uint32_t layer_mask) {
  const float length = glm::length(motion);
  if (!(length > 0) || layer_mask == 0) return std::nullopt;
  btTransform from = ToBt(position, rotation);
  btTransform to = ToBt(position + motion, rotation);
  SweepCallback callback(layer_mask, from.getOrigin(), to.getOrigin());
  SweepStillSolids(shape, from, to, callback);
  if (!callback.hasHit()) return std::nullopt;
  RaycastHit hit;
  // This is how far the shape travels before contact, not the distance from its centre to the hit
  // point: a motion of (0, -4, 0) stopped at fraction 0.25 gives 1.
  hit.distance = callback.m_closestHitFraction * length;
  hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
  hit.point = ToGlm(callback.m_hitPointWorld);
  hit.collider = static_cast<Collider*>(callback.m_hitCollisionObject->getUserPointer());
  hit.object = &hit.collider->GetObject();
  return hit;
}

}  // namespace wh
