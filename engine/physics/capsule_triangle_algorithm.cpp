/*
 * Gives at most one contact point per call: both shapes are taken to world space,
 * CapsuleMeetsTriangle looks for the contact, and what it finds goes into a Bullet manifold. That
 * manifold is either lent through the construction info or made by the constructor. own_manifold_
 * carries the difference to the destructor, the refresh and the manifold listing.
 */
#include "engine/physics/capsule_triangle_algorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <new>

#include "engine/physics/capsule_triangle.h"

namespace wh {

CapsuleTriangleAlgorithm::CapsuleTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* capsule,
                                                   const btCollisionObjectWrapper* triangle)
    : btCollisionAlgorithm(info), manifold_(info.m_manifold) {
  if (!manifold_) {
    manifold_ = m_dispatcher->getNewManifold(capsule->getCollisionObject(), triangle->getCollisionObject());
    own_manifold_ = true;
  }
}

CapsuleTriangleAlgorithm::~CapsuleTriangleAlgorithm() {
  // Releasing a lent manifold would take it from under its owner.
  if (own_manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* capsule,
                                                const btCollisionObjectWrapper* triangle,
                                                const btDispatcherInfo&, btManifoldResult* result) {
  // The casts are unchecked and the order is fixed: capsule first, triangle second.
  const auto& capsule_shape = *static_cast<const btCapsuleShape*>(capsule->getCollisionShape());
  const auto& triangle_shape = *static_cast<const btTriangleShape*>(triangle->getCollisionShape());
  const btTransform& capsule_pose = capsule->getWorldTransform();
  const btTransform& triangle_pose = triangle->getWorldTransform();
  btVector3 half(0, 0, 0);
  // Bullet's half height leaves out the round ends, so `p` and `q` are their centres.
  half[capsule_shape.getUpAxis()] = capsule_shape.getHalfHeight();
  const btVector3 p = capsule_pose(-half), q = capsule_pose(half);
  const btVector3 a = triangle_pose(triangle_shape.m_vertices1[0]);
  const btVector3 b = triangle_pose(triangle_shape.m_vertices1[1]);
  const btVector3 c = triangle_pose(triangle_shape.m_vertices1[2]);
  // The triangle's margin thickens it all round, as it does for Bullet's own tests.
  const btScalar margin = triangle_shape.getMargin();
  result->setPersistentManifold(manifold_);
  CapsuleTriangleContact contact;
  if (CapsuleMeetsTriangle(p, q, capsule_shape.getRadius() + margin, a, b, c,
                           manifold_->getContactBreakingThreshold(), contact)) {
    // The radius passed in already includes the margin, so only the point has to move out to the
    // thickened surface. With radius 0.5, margin 0.04 and the segment 0.6 above the face, the
    // separation is 0.06 and the point lies 0.04 up.
    result->addContactPoint(contact.normal, contact.point_on_triangle + contact.normal * margin,
                            contact.separation);
  }
  // Runs without a new contact too, so that old points that have drifted apart are dropped.
  if (own_manifold_) result->refreshContactPoints();
}

void CapsuleTriangleAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (own_manifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* CapsuleTriangleAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* capsule,
    const btCollisionObjectWrapper* triangle) {
  // The memory is the dispatcher's, hence placement new; it must go back there, not to delete.
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleTriangleAlgorithm));
  return new (memory) CapsuleTriangleAlgorithm(info, capsule, triangle);
}

}  // namespace wh
