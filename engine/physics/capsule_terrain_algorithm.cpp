#include "engine/physics/capsule_terrain_algorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <new>

#include "engine/physics/capsule_triangle.h"
#include "engine/physics/height_field_shape.h"

namespace wh {
namespace {

// Meets each triangle under the capsule (in the terrain's own space) and adds the contacts in reach.
struct TriangleWalk {
  void operator()(const btVector3* triangle, int part, int index) const {
    // Most triangles out of reach lie beyond their cell's diagonal from the capsule, which is cheap to see;
    // CapsuleMeetsTriangle would only find them out of reach at the end of its whole search.
    if (diagonals.Excludes(part, index)) return;
    CapsuleTriangleContact contact;
    if (!CapsuleMeetsTriangle(capsule, triangle[0], triangle[1], triangle[2], contact)) return;
    if (terrain_is_first) {
      result->setShapeIdentifiersA(part, index);
    } else {
      result->setShapeIdentifiersB(part, index);
    }
    const btVector3 normal = pose.getBasis() * contact.normal;
    result->addContactPoint(normal, pose(contact.point_on_triangle) + normal * margin, contact.separation);
  }

  const CapsuleSegment& capsule;  // in the terrain's space, its radius grown by the triangles' margin
  HeightFieldShape::DiagonalReach diagonals;
  btScalar margin;          // the triangles'
  const btTransform& pose;  // the terrain's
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
  // Only the terrain collider makes height-field shapes in our world.
  const auto& terrain_shape = *static_cast<const HeightFieldShape*>(terrain->getCollisionShape());
  result->setPersistentManifold(manifold_);
  manifold_->setBodies(capsule->getCollisionObject(), terrain->getCollisionObject());

  const btTransform& pose = terrain->getWorldTransform();
  const btTransform capsule_in_terrain = pose.inverseTimes(capsule->getWorldTransform());
  btVector3 half(0, 0, 0);
  half[capsule_shape.getUpAxis()] = capsule_shape.getHalfHeight();
  const btVector3 p = capsule_in_terrain(-half), q = capsule_in_terrain(half);
  // The triangles' margin thickens them all round, as it does for Bullet's own tests.
  const btScalar margin = terrain_shape.getMargin();
  const btScalar radius = capsule_shape.getRadius() + margin;
  const CapsuleSegment segment(p, q, radius, manifold_->getContactBreakingThreshold());
  const btVector3 grow(radius, radius, radius);  // the triangles Bullet's own walk would meet
  btVector3 low = p, high = p;
  low.setMin(q);
  high.setMax(q);
  low -= grow;
  high += grow;
  const bool terrain_is_first = result->getBody0Internal() == terrain->getCollisionObject();
  const TriangleWalk walk{
      segment, terrain_shape.DiagonalsBeyond(p, q, segment.reach), margin, pose, result, terrain_is_first};
  terrain_shape.ForEachTriangleIn(low, high, walk);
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
