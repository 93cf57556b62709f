// Bullet's collision algorithm for a capsule on the terrain: each triangle under the capsule is met by the
// closest points of the capsule's segment and the triangle, in place of Bullet's general convex search set up
// afresh for every triangle.
#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btPersistentManifold;

namespace wh {

// Registered on the dispatcher for (capsule, terrain) pairs, either way round. Gives one contact point per
// triangle in reach, as Bullet's own algorithm does, so contact reduction and the solver see the same kind of
// manifold.
class CapsuleTerrainAlgorithm : public btCollisionAlgorithm {
 public:
  CapsuleTerrainAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                          const btCollisionObjectWrapper* capsule, const btCollisionObjectWrapper* terrain,
                          bool swapped);
  ~CapsuleTerrainAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* first, const btCollisionObjectWrapper* second,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  // Only a world stepped in continuous mode asks this; ours steps discretely and sweeps fast bodies itself.
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    explicit CreateFunc(bool terrain_first) { m_swapped = terrain_first; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* first,
                                                   const btCollisionObjectWrapper* second) override;
  };

 private:
  btPersistentManifold* manifold_;
  bool swapped_;  // the terrain comes first in the pair
};

}  // namespace wh
