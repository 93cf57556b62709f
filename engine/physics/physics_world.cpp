#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_internals.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"

namespace wh {

using namespace physics_internals;

struct PhysicsWorld::Watch final : TransformWatcher {
  void WorldPoseStale(Transform&) override {
    if (queued) return;
    queued = true;
    world->moved_.push_back(this);
  }

  PhysicsWorld* world = nullptr;
  Object* object = nullptr;
  std::vector<Collider*> colliders;  // registered colliders on the object
  Rigidbody* body = nullptr;         // a registered rigid body on the object
  bool queued = false;               // listed in moved_
};

struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return NeedsPair(*static_cast<btCollisionObject*>(a->m_clientObject),
                     *static_cast<btCollisionObject*>(b->m_clientObject));
  }
};

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(MakeDispatcher(*configuration_)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      pair_filter_(std::make_unique<PairFilter>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      still_solids_(std::make_unique<btDbvt>()) {
  world_->setGravity(ToBt(gravity_));
  world_->getPairCache()->setOverlapFilterCallback(pair_filter_.get());
  // Still objects keep their broadphase boxes; the ones game code moves are refreshed when pushed.
  world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the world let go of it.
  for (auto& watch : watches_) {
    if (watch->object) watch->object->GetTransform().SetWatcher(nullptr);
  }
  for (Collider* c : colliders_) {
    DropStandalone(*c);
    c->attached_ = nullptr;
    c->resolved_ = false;
    c->world_ = nullptr;
  }
  for (Rigidbody* b : bodies_) {
    RemoveFromWorld(*b);
    b->body_.reset();
    b->members_.clear();
    b->solids_.clear();
    b->shapes_.clear();
    b->world_ = nullptr;
  }
}

// ---- what Bullet objects stand for ----

PhysicsWorld::Side PhysicsWorld::SideOf(const btCollisionObject& object) {
  if (object.getUserIndex() == kBodyTag) {
    const auto* body = static_cast<const Rigidbody*>(object.getUserPointer());
    return {body, false, !body->built_kinematic_};
  }
  const auto* c = static_cast<const Collider*>(object.getUserPointer());
  return {c->attached_, c->built_trigger_, false};
}

bool PhysicsWorld::NeedsPair(const btCollisionObject& a, const btCollisionObject& b) {
  Side x = SideOf(a), y = SideOf(b);
  if (!x.body && !y.body) return false;  // nothing moves: no pair is reported
  if (x.body == y.body) return false;    // a body's own trigger does not see the body
  if (x.trigger || y.trigger) return true;
  return x.dynamic || y.dynamic;  // kinematic and still shapes do not push each other
}

Collider* PhysicsWorld::ColliderAt(const btCollisionObject& object, int child) {
  if (object.getUserIndex() != kBodyTag) return static_cast<Collider*>(object.getUserPointer());
  const auto& solids = static_cast<const Rigidbody*>(object.getUserPointer())->solids_;
  if (solids.size() == 1) return solids[0];
  return child >= 0 && static_cast<size_t>(child) < solids.size() ? solids[static_cast<size_t>(child)]
                                                                  : nullptr;
}

// ---- joining and leaving ----

void PhysicsWorld::Add(Collider& c) {
  if (c.world_) return;
  c.world_ = this;
  if (c.serial_ == 0) c.serial_ = next_serial_++;
  c.index_ = colliders_.size();
  colliders_.push_back(&c);
  c.resolved_ = false;
  unresolved_.push_back(&c);
  WatchOf(c.GetObject()).colliders.push_back(&c);
  if (auto* terrain = dynamic_cast<TerrainCollider*>(&c)) terrains_.push_back(terrain);
}

PhysicsWorld::Watch& PhysicsWorld::WatchOf(Object& object) {
  Transform& t = object.GetTransform();
  if (auto* watch = static_cast<Watch*>(t.Watcher())) return *watch;  // only the physics world watches
  if (spare_watches_.empty()) {
    watches_.push_back(std::make_unique<Watch>());
    watches_.back()->world = this;
    // The spares never outnumber the watches, so giving one back never allocates.
    if (spare_watches_.capacity() < watches_.capacity()) spare_watches_.reserve(watches_.capacity());
    spare_watches_.push_back(watches_.back().get());
  }
  Watch& watch = *spare_watches_.back();
  spare_watches_.pop_back();
  watch.object = &object;
  t.SetWatcher(&watch);
  if (t.WorldPoseStale()) watch.WorldPoseStale(t);  // stale before the watch began: not told yet
  return watch;
}

void PhysicsWorld::Unwatch(Object& object, const Collider* collider, const Rigidbody* body) {
  auto* watch = static_cast<Watch*>(object.GetTransform().Watcher());
  if (!watch) return;
  if (collider) std::erase(watch->colliders, collider);
  if (body && watch->body == body) watch->body = nullptr;
  if (!watch->colliders.empty() || watch->body) return;
  if (watch->queued) std::erase(moved_, watch);
  watch->queued = false;
  watch->object = nullptr;
  object.GetTransform().SetWatcher(nullptr);
  spare_watches_.push_back(watch);
}

void PhysicsWorld::Remove(Collider& c) { Unregister(c, true); }
void PhysicsWorld::Forget(Collider& c) { Unregister(c, false); }

void PhysicsWorld::Unregister(Collider& c, bool notify) {
  if (c.world_ != this) return;
  // Still enabled: it leaves because its object is deactivated or destroyed, which that object does not hear.
  std::vector<ContactTracker::Pending> exits = contacts_.Leave(c, !c.Enabled());
  Detach(c);
  Collider* last = colliders_.back();
  colliders_[c.index_] = last;
  last->index_ = c.index_;
  colliders_.pop_back();
  std::erase(unresolved_, &c);
  std::erase(terrains_, &c);
  Unwatch(c.GetObject(), &c, nullptr);
  c.resolved_ = false;
  c.world_ = nullptr;
  // Last: the calls may do anything, destroying the collider included.
  if (notify) {
    contacts_.Make(std::move(exits));
  } else {
    contacts_.Drop(std::move(exits));
  }
}

void PhysicsWorld::Add(Rigidbody& b) {
  if (b.world_) return;
  b.world_ = this;
  b.index_ = bodies_.size();
  bodies_.push_back(&b);
  // Room for each body's box twice (moved by game code and by a call) before the list grows in a step.
  if (stale_bounds_.capacity() < 2 * bodies_.capacity()) stale_bounds_.reserve(2 * bodies_.capacity());
  WatchOf(b.GetObject()).body = &b;
  RequestRebuild(b);
  // Colliders placed below it before it came may belong to it now.
  b.GetObject().GetComponentsInChildren(body_colliders_);
  for (Collider* c : body_colliders_) {
    if (c->world_ == this && c->resolved_) {
      c->resolved_ = false;
      unresolved_.push_back(c);
    }
  }
}

void PhysicsWorld::Remove(Rigidbody& b) {
  if (b.world_ != this) return;
  RemoveFromWorld(b);
  for (Collider* c : b.members_) {
    DropStandalone(*c);  // its pairs were judged with the body
    c->attached_ = nullptr;
    if (c->resolved_) {
      c->resolved_ = false;
      unresolved_.push_back(c);
    }
  }
  b.members_.clear();
  b.solids_.clear();
  // The Bullet body and its shape stay for the body's next activation; it starts at rest then, as new.
  if (b.body_) RestBody(*b.body_);
  b.mirrored_velocity_ = b.mirrored_angular_velocity_ = glm::vec3(0.0f);
  b.pending_force_ = b.pending_impulse_ = glm::vec3(0.0f);
  b.pending_move_.reset();
  Rigidbody* last = bodies_.back();
  bodies_[b.index_] = last;
  last->index_ = b.index_;
  bodies_.pop_back();
  Unwatch(b.GetObject(), nullptr, &b);
  b.world_ = nullptr;
}

// ---- placing colliders ----

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
  for (const Object* o = &c.GetObject(); o; o = o->Parent()) {
    for (const auto& component : o->Components()) {
      auto* body = dynamic_cast<Rigidbody*>(component.get());
      if (body && body->world_ == this) return body;
    }
  }
  return nullptr;
}

void PhysicsWorld::Detach(Collider& c) {
  DropStandalone(c);
  if (Rigidbody* body = c.attached_) {
    std::erase(body->members_, &c);
    for (Collider*& part : body->solids_) {
      if (part == &c) {
        part = nullptr;
        RequestRebuild(*body);
      }
    }
  }
  c.attached_ = nullptr;
}

void PhysicsWorld::Resolve(Collider& c) {
  c.resolved_ = true;
  Rigidbody* body = c.CanMove() ? FindBody(c) : nullptr;
  bool part = body && !c.is_trigger;
  bool unchanged =
      body == c.attached_ && (part ? !c.standalone_ : c.standalone_ && c.built_trigger_ == c.is_trigger);
  if (unchanged) return;
  Detach(c);
  c.attached_ = body;
  if (body) body->members_.push_back(&c);
  if (part) {
    c.built_trigger_ = false;
    RequestRebuild(*body);
  } else {
    BuildStandalone(c);
  }
}

bool PhysicsWorld::RefreshShape(Collider& c) {
  glm::vec3 scale = AbsScale(c.GetObject());
  if (c.shape_ && !c.ShapeFieldsChanged() && c.center == c.built_center_ && scale == c.built_scale_)
    return false;
  c.shape_ = c.BuildShape(scale);
  c.built_center_ = c.center;
  c.built_scale_ = scale;
  return true;
}

PhysicsWorld::Pose PhysicsWorld::ShapePose(const Collider& c) const {
  const Transform& t = c.GetTransform();
  return {t.TransformPoint(c.ShapeOrigin()), t.Rotation()};
}

PhysicsWorld::Pose PhysicsWorld::ShapePoseInBody(const Collider& c, const Rigidbody& b) const {
  if (&c.GetObject() == &b.GetObject()) {
    return {c.GetTransform().LossyScale() * c.ShapeOrigin(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  }
  Pose shape = ShapePose(c);
  const Transform& t = b.GetTransform();
  glm::quat inverse = glm::conjugate(t.Rotation());
  return {inverse * (shape.position - t.Position()), inverse * shape.rotation};
}

void PhysicsWorld::BuildStandalone(Collider& c) {
  RefreshShape(c);
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(c.shape_.get());
  object->setUserPointer(&c);
  object->setUserIndex(kColliderTag);
  c.built_surface_ = {};
  ApplySurface(*object, c.friction, c.restitution, c.built_surface_);
  object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                            (c.is_trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  // A still shape sleeps: Bullet leaves its broadphase box alone at each step (PushPose refreshes it when
  // game code moves it), and a solid meets only bodies that are awake. A still trigger watches sleeping
  // bodies all the same, as TestTriggerPair judges its pairs whatever either side's state. A trigger riding
  // on a body stays awake: against the terrain its pairs are left to Bullet, which skips sleeping pairs.
  object->forceActivationState(c.is_trigger && c.attached_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  Pose pose = ShapePose(c);
  object->setWorldTransform(ToBt(pose.position, pose.rotation));
  c.pose_stamp_ = PoseStamp(c.GetObject());
  c.built_trigger_ = c.is_trigger;
  c.standalone_ = std::move(object);
  world_->addCollisionObject(c.standalone_.get());
  if (!c.is_trigger && !c.attached_) IndexStillSolid(c);
}

void PhysicsWorld::RebuildStandalone(Collider& c) {
  DropStandalone(c);
  BuildStandalone(c);
}

void PhysicsWorld::DropStandalone(Collider& c) {
  if (!c.standalone_) return;
  if (c.still_leaf_) {
    still_solids_->remove(c.still_leaf_);
    c.still_leaf_ = nullptr;
  }
  std::erase(stale_bounds_, c.standalone_.get());
  world_->removeCollisionObject(c.standalone_.get());
  c.standalone_.reset();
}

bool PhysicsWorld::PushPose(Collider& c) {
  uint64_t stamp = PoseStamp(c.GetObject());
  if (stamp == c.pose_stamp_) return false;
  c.pose_stamp_ = stamp;
  if (c.CanMove() && FindBody(c) != c.attached_) {  // moved under another rigid body, or out from one
    Resolve(c);
    return false;
  }
  if (AbsScale(c.GetObject()) != c.built_scale_) {
    RebuildStandalone(c);
    return false;
  }
  Pose pose = ShapePose(c);
  c.standalone_->setWorldTransform(ToBt(pose.position, pose.rotation));
  if (c.still_leaf_) ReindexStillSolid(c);
  if (c.standalone_->isActive()) return true;  // the step refreshes active objects' boxes
  world_->updateSingleAabb(c.standalone_.get());
  return false;
}

void PhysicsWorld::RequestRebuild(Rigidbody& b) {
  b.needs_rebuild_ = true;
  rebuild_requested_ = true;
}

// ---- the step ----

void PhysicsWorld::SyncPose(Collider& c, bool refresh_bounds) {
  if (!c.resolved_) return;  // Resolve places it
  if (c.standalone_) {
    if (!PushPose(c)) return;
    if (refresh_bounds && c.standalone_) {
      world_->updateSingleAabb(c.standalone_.get());
    } else if (c.standalone_) {
      stale_bounds_.push_back(c.standalone_.get());
    }
    return;
  }
  Rigidbody* body = c.attached_;
  if (!body || &c.GetObject() == &body->GetObject()) return;  // moves with its body
  // A part on a child object: moved against its body, or moved out from under it.
  uint64_t stamp = PoseStampInBody(c.GetObject(), body->GetObject());
  if (stamp == c.pose_stamp_) return;
  c.pose_stamp_ = stamp;
  if (FindBody(c) != body) {
    c.resolved_ = false;
    unresolved_.push_back(&c);
  } else {
    RequestRebuild(*body);
  }
}

void PhysicsWorld::SyncMoved(bool refresh_bounds, bool refresh_bodies) {
  // Nothing in here writes a transform, so the list does not grow while it is walked.
  for (Watch* watch : moved_) {
    watch->queued = false;
    watch->object->GetTransform().WorldVersion();  // read, so that the next write is told again
    for (Collider* c : watch->colliders) SyncPose(*c, refresh_bounds);
    Rigidbody* b = watch->body;
    if (!b || !b->body_ || b->needs_rebuild_ || !PushPose(*b)) continue;
    if (refresh_bounds && refresh_bodies) {
      world_->updateSingleAabb(b->body_.get());
    } else {
      stale_bounds_.push_back(b->body_.get());
    }
  }
  moved_.clear();
}

void PhysicsWorld::SyncForQuery(bool bodies_in_view) {
  SyncMoved(true, bodies_in_view);
  if (!unresolved_.empty() || rebuild_requested_) Sync();
  if (!bodies_in_view) return;
  for (btCollisionObject* object : stale_bounds_) world_->updateSingleAabb(object);
  stale_bounds_.clear();
}

void PhysicsWorld::Sync() {
  SyncMoved(false, false);
  for (size_t i = 0; i < colliders_.size(); ++i) {
    PrefetchAhead<16>(colliders_, i);
    Collider* c = colliders_[i];
    if (!c->resolved_) continue;
    if (c->is_trigger != c->built_trigger_) {
      c->resolved_ = false;
      unresolved_.push_back(c);
      continue;
    }
    bool shape_changed = c->ShapeFieldsChanged() || c->center != c->built_center_;
    if (c->standalone_) {
      if (shape_changed) RebuildStandalone(*c);
      ApplySurface(*c->standalone_, c->friction, c->restitution, c->built_surface_);
    } else if (Rigidbody* body = c->attached_; body && shape_changed) {
      RequestRebuild(*body);
    }
  }
  for (size_t i = 0; i < unresolved_.size(); ++i) Resolve(*unresolved_[i]);
  unresolved_.clear();
  for (size_t i = 0; i < bodies_.size(); ++i) {
    PrefetchAhead(bodies_, i);
    SyncBody(*bodies_[i]);
  }
  rebuild_requested_ = false;
}

void PhysicsWorld::PhysicsStep(float dt) {
  Sync();
  world_->stepSimulation(dt, 0);  // trigger pairs are tested in here, by TestTriggerPair
  stale_bounds_.clear();
  WriteBack();
  CollectContacts();
  contacts_.Dispatch();
}

void PhysicsWorld::WriteBack() {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    // A chain of reads, each stage two turns after the one it reads from: the body's record; its Bullet
    // body, transform and list of children; the list's items; the children's transforms, which the new pose
    // marks stale.
    PrefetchAhead<8>(bodies_, i);
    if (i + 6 < bodies_.size()) PrefetchPose(*bodies_[i + 6]);
    if (i + 4 < bodies_.size()) __builtin_prefetch(bodies_[i + 4]->GetObject().Children().data());
    if (i + 2 < bodies_.size()) {
      for (const auto& child : bodies_[i + 2]->GetObject().Children())
        PrefetchLines(&child->GetTransform(), 128);
    }
    Rigidbody* b = bodies_[i];
    if (!b->in_world_) continue;
    btRigidBody& body = *b->body_;
    bool moved = b->moved_by_call_ || (!b->built_kinematic_ && body.isActive());
    b->moved_by_call_ = false;
    if (moved) {
      btTransform pose = body.getWorldTransform() * ToBt(b->offset_position_, b->offset_rotation_).inverse();
      // The body's own watch need not hear of a pose Bullet gave; triggers riding on its object follow now.
      Transform& t = b->GetTransform();
      TransformWatcher* watcher = t.Watcher();
      t.SetWatcher(nullptr);
      t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
      t.SetWatcher(watcher);
      b->pose_stamp_ = PoseStamp(b->GetObject());
      // After Sync a body's solids are all its members but the triggers riding on it, and most carry none.
      if (b->members_.size() > b->solids_.size()) MoveRiders(*b);
    }
    if (moved && !b->built_kinematic_ && !terrains_.empty()) KeepOnTerrain(*b);
    b->velocity = b->mirrored_velocity_ = ToGlm(body.getLinearVelocity());
    b->angular_velocity = b->mirrored_angular_velocity_ = ToGlm(body.getAngularVelocity());
  }
}

void PhysicsWorld::PrefetchPose(const Rigidbody& b) {
  if (const btRigidBody* body = b.body_.get()) {
    __builtin_prefetch(&body->getWorldTransform());
    __builtin_prefetch(&body->getLinearVelocity());
  }
  PrefetchLines(&b.GetTransform(), 128);
  __builtin_prefetch(&b.GetObject().Children());
}

void PhysicsWorld::MoveRiders(Rigidbody& b) {
  for (Collider* c : b.members_) {
    if (&c->GetObject() != &b.GetObject() || !c->standalone_) continue;
    if (PushPose(*c) && c->standalone_) world_->updateSingleAabb(c->standalone_.get());
  }
}

}  // namespace wh
