// Bullet's collision algorithm for a capsule against one triangle of a terrain (or any triangle shape):
// what Bullet runs for each triangle under a capsule, in place of its general convex-convex search.
#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btPersistentManifold;

namespace wh {

// Registered on the dispatcher for (capsule, triangle) pairs; gives one contact point per triangle, as the
// general search does, so contact reduction and the solver see the same kind of manifold.
class CapsuleTriangleAlgorithm : public btCollisionAlgorithm {
 public:
  CapsuleTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                           const btCollisionObjectWrapper* capsule, const btCollisionObjectWrapper* triangle);
  ~CapsuleTriangleAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* capsule, const btCollisionObjectWrapper* triangle,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* capsule,
                                                   const btCollisionObjectWrapper* triangle) override;
  };

 private:
  btPersistentManifold* manifold_;
  bool own_manifold_ = false;  // made here, for a pair met outside a terrain's triangle walk
};

}  // namespace wh
