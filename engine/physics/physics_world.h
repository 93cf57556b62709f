// The physics world: a Bullet dynamics world kept in step with the scene's rigid bodies and colliders,
// stepped by the engine's frame loop, and the ray casts the game makes against it.
#pragma once

#include <LinearMath/btTransform.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collision.h"
#include "engine/physics/contact_tracker.h"

struct btBroadphasePair;
struct btDbvt;
struct btCollisionAlgorithmCreateFunc;
class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btRigidBody;
class btSequentialImpulseConstraintSolver;

namespace wh {

class Collider;
class Rigidbody;
class TerrainCollider;

inline constexpr uint32_t kAllLayers = 0xffffffffu;

// Wiring: `PhysicsWorld physics; engine.AddSystem(physics);` before the first scene loads; colliders and
// rigid bodies find it with GetSystem<PhysicsWorld>() when they become active. It must outlive the frames
// it is stepped in; either it or the engine may be destroyed first.
//
// Each step: (1) colliders and bodies that became active, changed fields or were moved by game code since the
// last step are brought into Bullet (a scene load adds all of its objects here, once); (2) Bullet steps once;
// (3) dynamic bodies' transforms and velocities are written back; (4) trigger and collision calls are made
// (see ContactTracker). Pairs are reported only where at least one side has a rigid body; a collision needs
// a dynamic (not kinematic) body on one side.
class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void PhysicsStep(float dt) override;

  // The nearest collider along the ray, solid or trigger, whose object's layer is in `layer_mask`. The ray
  // starts at `origin` and runs `length` along `direction` (any length; it is normalised). Sees the scene as
  // it is now, game code's latest writes included.
  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                                    uint32_t layer_mask = kAllLayers);
  // Every collider along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float length,
                                     uint32_t layer_mask = kAllLayers);

  // The first still solid (a collider with no rigid body, not a trigger) on a layer in `layer_mask` that
  // `collider`'s shape meets when it moves by `motion` from where it is now: `distance` is how far along
  // `motion` it can go, `normal` faces back against the motion. Shapes it already overlaps and moves away
  // from do not count, so a mover pressed against a wall can step back. Only convex shapes (box, sphere,
  // capsule) sweep; a terrain never does.
  std::optional<RaycastHit> Sweep(const Collider& collider, const glm::vec3& motion,
                                  uint32_t layer_mask = kAllLayers);
  // The same for a ball of `radius` starting at `origin` (a camera keeping clear of what stands in its view).
  std::optional<RaycastHit> SweepSphere(const glm::vec3& origin, float radius, const glm::vec3& motion,
                                        uint32_t layer_mask = kAllLayers);
  // Every still solid on a layer in `layer_mask` that the ball meets on the way, each once with the
  // distance at which it is first met, in no particular order (what stands in a camera's view). `hits` is
  // cleared first and its storage reused, so a caller that keeps it allocates nothing once warm.
  void SweepSphereAll(const glm::vec3& origin, float radius, const glm::vec3& motion,
                      std::vector<RaycastHit>& hits, uint32_t layer_mask = kAllLayers);

  glm::vec3 Gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& gravity);

  // Brings Bullet up to date with the scene (step (1) above); steps do this themselves. Ray casts and
  // sweeps take in what moved and what joined since, and leave edited fields to the next step.
  void Sync();

  // Trigger and collision pairs in contact after the last step.
  size_t TouchingPairs() const { return contacts_.TouchingCount(); }

  // For Collider and Rigidbody: they join when they become active and leave when they stop being active
  // (with trigger exits) or are destroyed (quietly).
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Forget(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);

 private:
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
  };
  struct PairFilter;
  struct Watch;
  class Dispatcher;
  template <bool kEveryHit>
  struct RayCallback;
  struct SweepCallback;
  struct SweepAllCallback;
  // One convex piece of a Bullet object, for trigger overlap tests.
  struct ConvexPart {
    const btConvexShape* shape;
    btTransform pose;
    Collider* collider;
  };

  // What the broadphase pair filter needs to know about one Bullet object.
  struct Side {
    const Rigidbody* body;
    bool trigger;
    bool dynamic;
  };
  static Side SideOf(const btCollisionObject& object);
  static bool NeedsPair(const btCollisionObject& a, const btCollisionObject& b);
  // The collider behind a Bullet object; `child` picks the part of a rigid body made of several.
  static Collider* ColliderAt(const btCollisionObject& object, int child);

  void Unregister(Collider& collider, bool notify);
  // Each object with a registered collider or body has a watch on its transform; moved_ lists the watches
  // whose pose went stale since the last sync, so a sync looks at what moved rather than at everything.
  // A watch let go of is kept for the next object, so re-placing a pooled creature allocates none.
  Watch& WatchOf(Object& object);
  void Unwatch(Object& object, const Collider* collider, const Rigidbody* body);
  // Takes in the poses of what moved; with `refresh_bounds` their broadphase boxes too (a ray cast between
  // steps; a step refreshes the boxes of active objects itself), the rigid bodies' only with
  // `refresh_bodies`.
  void SyncMoved(bool refresh_bounds, bool refresh_bodies);
  void SyncPose(Collider& collider, bool refresh_bounds);
  // What a ray cast or a sweep needs: the moves, and a whole Sync only when something joined or a body's
  // parts changed. A sweep meets still solids only (`bodies_in_view` false): the boxes of bodies moved
  // since the step are left for the next ray cast or step, which saves a broadphase update per walker.
  void SyncForQuery(bool bodies_in_view = true);
  void RequestRebuild(Rigidbody& body);
  void Detach(Collider& collider);
  void Resolve(Collider& collider);
  void BuildStandalone(Collider& collider);
  void RebuildStandalone(Collider& collider);
  // Takes the collider's Bullet object out of the world (and out of the index of still solids).
  void DropStandalone(Collider& collider);
  // Sweeps look through an index of their own holding only still solids: none of the bodies or triggers
  // Bullet's broadphase would have them walk past.
  void IndexStillSolid(Collider& collider);
  void ReindexStillSolid(Collider& collider);
  template <typename Callback>
  void SweepStillSolids(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                        Callback& callback);
  bool RefreshShape(Collider& collider);
  void SyncBody(Rigidbody& body);
  void RebuildBody(Rigidbody& body);
  // Makes the Bullet shape from the parts RebuildBody gathered, and the Bullet body the first time.
  void BuildBodyShape(Rigidbody& body);
  static void RestBody(btRigidBody& body);
  void ApplyBodyFields(Rigidbody& body, btCollisionShape& shape);
  void AddToWorld(Rigidbody& body);
  void RemoveFromWorld(Rigidbody& body);
  // Each gives the pose Bullet has for the object; true when it was an active object, whose broadphase box is
  // now out of date.
  bool PushPose(Rigidbody& body);
  bool PushPose(Collider& collider);
  void WriteBack();
  void MoveRiders(Rigidbody& body);
  // Asks for what the write-back of a body's pose reads and writes: its Bullet body's pose and velocity,
  // and its object's transform and list of children.
  static void PrefetchPose(const Rigidbody& body);
  // A dynamic body that ended below the terrain, or off its edge, is put back on its surface (with a log
  // line): nothing falls out of the world through a thin spot or a gap between walls.
  void KeepOnTerrain(Rigidbody& body);
  const TerrainCollider* TerrainUnder(const glm::vec3& point) const;
  void CollectContacts();
  // Tests a broadphase pair with a trigger in it (convex parts against each other or against the terrain's
  // triangles) and reports the overlapping colliders; false leaves the pair to Bullet.
  bool TestTriggerPair(const btBroadphasePair& pair);
  static bool CollectConvexParts(const btCollisionObject& object, std::vector<ConvexPart>& parts);
  std::unique_ptr<btCollisionDispatcher> MakeDispatcher(btCollisionConfiguration& configuration);
  Rigidbody* FindBody(const Collider& collider) const;
  Pose ShapePose(const Collider& collider) const;
  Pose ShapePoseInBody(const Collider& collider, const Rigidbody& body) const;
  std::optional<RaycastHit> SweepShape(const btConvexShape& shape, const glm::vec3& position,
                                       const glm::quat& rotation, const glm::vec3& motion,
                                       uint32_t layer_mask);
  template <typename Callback>
  void CastRay(const glm::vec3& origin, const glm::vec3& direction, float length, Callback& callback);

  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  // Capsules on the terrain, and the terrain under capsules.
  std::unique_ptr<btCollisionAlgorithmCreateFunc> capsule_terrain_, terrain_capsule_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> pair_filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btDbvt> still_solids_;  // standalone colliders that are neither triggers nor on a body
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> unresolved_;       // to be placed: standing alone, or part of which body
  std::vector<TerrainCollider*> terrains_;  // registered terrains, for KeepOnTerrain
  ContactTracker contacts_;
  uint32_t next_serial_ = 1;
  // Objects whose pose was pushed since the step without Bullet's broadphase seeing it: the next ray cast
  // refreshes their boxes (and only theirs), the next step every active object's.
  std::vector<btCollisionObject*> stale_bounds_;
  bool rebuild_requested_ = false;               // a body's parts changed since the last Sync
  std::vector<std::unique_ptr<Watch>> watches_;  // every watch made, in use or spare
  std::vector<Watch*> spare_watches_;
  std::vector<Watch*> moved_;
  std::vector<ConvexPart> parts_a_, parts_b_;                   // scratch for TestTriggerPair
  std::vector<Collider*> body_colliders_;                       // scratch for Add(Rigidbody)
  std::vector<std::shared_ptr<btCollisionShape>> part_shapes_;  // scratch for RebuildBody
  std::vector<std::pair<glm::vec3, glm::quat>> part_poses_;     // scratch for RebuildBody
  std::vector<RaycastHit> nearest_hit_;  // scratch for Raycast: a ray cast allocates nothing
};

}  // namespace wh
