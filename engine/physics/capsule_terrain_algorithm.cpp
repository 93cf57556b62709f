#include "engine/physics/capsule_terrain_algorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>

#include "engine/physics/capsule_triangle.h"

namespace wh {
namespace {

// Meets each triangle the terrain hands over (in the terrain's own space) and adds the contacts in reach.
struct TriangleWalk final : btTriangleCallback {
  void processTriangle(btVector3* triangle, int part, int index) override {
    // The terrain hands over whole cells: most of their triangles lie beside the capsule's box.
    if (!TestTriangleAgainstAabb2(triangle, low, high)) return;
    CapsuleTriangleContact contact;
    if (!CapsuleMeetsTriangle(p, q, radius, triangle[0], triangle[1], triangle[2], reach, contact)) return;
    if (terrain_is_first) {
      result->setShapeIdentifiersA(part, index);
    } else {
      result->setShapeIdentifiersB(part, index);
    }
    const btVector3 normal = pose.getBasis() * contact.normal;
    result->addContactPoint(normal, pose(contact.point_on_triangle) + normal * margin, contact.separation);
  }

  btVector3 p, q;       // the capsule's segment, in the terrain's space
  btVector3 low, high;  // the box round the capsule, grown by the triangles' margin
  btScalar radius;      // the capsule's and the triangles' margin
  btScalar margin;      // the triangles'
  btScalar reach;       // how far apart a contact may be and still count
  btTransform pose;     // the terrain's
  btManifoldResult* result;
  bool terrain_is_first;  // in the result's order
};

}  // namespace

CapsuleTerrainAlgorithm::CapsuleTerrainAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* capsule,
                                                 const btCollisionObjectWrapper* terrain, bool swapped)
    : btCollisionAlgorithm(info),
      manifold_(m_dispatcher->getNewManifold(capsule->getCollisionObject(), terrain->getCollisionObject())),
      swapped_(swapped) {}

CapsuleTerrainAlgorithm::~CapsuleTerrainAlgorithm() { m_dispatcher->releaseManifold(manifold_); }

void CapsuleTerrainAlgorithm::processCollision(const btCollisionObjectWrapper* first,
                                               const btCollisionObjectWrapper* second,
                                               const btDispatcherInfo&, btManifoldResult* result) {
  const btCollisionObjectWrapper* capsule = swapped_ ? second : first;
  const btCollisionObjectWrapper* terrain = swapped_ ? first : second;
  const auto& capsule_shape = *static_cast<const btCapsuleShape*>(capsule->getCollisionShape());
  const auto& terrain_shape = *static_cast<const btConcaveShape*>(terrain->getCollisionShape());
  result->setPersistentManifold(manifold_);
  manifold_->setBodies(capsule->getCollisionObject(), terrain->getCollisionObject());

  TriangleWalk walk;
  walk.pose = terrain->getWorldTransform();
  const btTransform capsule_in_terrain = walk.pose.inverseTimes(capsule->getWorldTransform());
  btVector3 half(0, 0, 0);
  half[capsule_shape.getUpAxis()] = capsule_shape.getHalfHeight();
  walk.p = capsule_in_terrain(-half);
  walk.q = capsule_in_terrain(half);
  // The triangles' margin thickens them all round, as it does for Bullet's own tests.
  walk.margin = terrain_shape.getMargin();
  walk.radius = capsule_shape.getRadius() + walk.margin;
  walk.reach = manifold_->getContactBreakingThreshold();
  walk.result = result;
  walk.terrain_is_first = result->getBody0Internal() == terrain->getCollisionObject();
  const btVector3 grow(walk.radius, walk.radius, walk.radius);  // the triangles Bullet's own walk would visit
  walk.low = walk.p;
  walk.high = walk.p;
  walk.low.setMin(walk.q);
  walk.high.setMax(walk.q);
  walk.low -= grow;
  walk.high += grow;
  terrain_shape.processAllTriangles(&walk, walk.low, walk.high);
  result->refreshContactPoints();
}

void CapsuleTerrainAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  manifolds.push_back(manifold_);
}

btCollisionAlgorithm* CapsuleTerrainAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* first,
    const btCollisionObjectWrapper* second) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleTerrainAlgorithm));
  return m_swapped ? new (memory) CapsuleTerrainAlgorithm(info, second, first, true)
                   : new (memory) CapsuleTerrainAlgorithm(info, first, second, false);
}

}  // namespace wh
