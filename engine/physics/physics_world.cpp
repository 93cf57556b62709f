#include "engine/physics/physics_world.h"

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/convex_overlap.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>

namespace wh {
namespace {

// Which of ours a Bullet object's user pointer is.
constexpr int kBodyTag = 1;
constexpr int kColliderTag = 2;

// Changes whenever a transform on the way from `object` up to (not including) `stop` is written, and when
// that chain of parents itself changes: how game code's moves are noticed without hooks in the core.
uint64_t PoseStamp(const Object& object, const Object* stop = nullptr) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const Object* o = &object; o && o != stop; o = o->Parent()) {
    h = (h ^ o->GetTransform().Version()) * 0x100000001b3ull;
    h = (h ^ reinterpret_cast<uintptr_t>(o)) * 0x100000001b3ull;
  }
  return h;
}

glm::vec3 AbsScale(const Object& object) { return glm::abs(object.GetTransform().LossyScale()); }

btTransform ObjectPose(const Object& object) {
  const Transform& t = object.GetTransform();
  return ToBt(t.Position(), t.Rotation());
}

}  // namespace

struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return NeedsPair(*static_cast<btCollisionObject*>(a->m_clientObject),
                     *static_cast<btCollisionObject*>(b->m_clientObject));
  }
};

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

// Layer-mask filtering done here rather than with Bullet's group/mask pairs: those are tested both ways, so a
// ray would miss triggers and layers that do not list the ray's own group.
template <bool kEveryHit>
struct PhysicsWorld::RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(uint32_t mask, float length) : layer_mask(mask), ray_length(length) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object.getUserIndex() == kBodyTag &&
        static_cast<const Rigidbody*>(object.getUserPointer())->solids_.size() > 1) {
      return true;  // its parts may lie on different layers: addSingleResult decides
    }
    const Collider* c = ColliderAt(object, -1);
    return c && (layer_mask & Layers::Bit(c->GetObject().Layer())) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
    int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderAt(*result.m_collisionObject, child);
    if (!c || (layer_mask & Layers::Bit(c->GetObject().Layer())) == 0) return m_closestHitFraction;
    if (!kEveryHit && !hits.empty() && result.m_hitFraction >= hits.front().distance / ray_length) {
      return m_closestHitFraction;
    }
    btVector3 normal = normal_in_world ? result.m_hitNormalLocal
                                       : result.m_collisionObject->getWorldTransform().getBasis() *
                                             result.m_hitNormalLocal;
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
    if (!kEveryHit) m_closestHitFraction = result.m_hitFraction;
    return m_closestHitFraction;
  }

  uint32_t layer_mask;
  float ray_length;
  std::vector<RaycastHit> hits;
};

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<Dispatcher>(*configuration_, *this)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      pair_filter_(std::make_unique<PairFilter>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())) {
  world_->setGravity(ToBt(gravity_));
  world_->getPairCache()->setOverlapFilterCallback(pair_filter_.get());
  // Still objects keep their broadphase boxes; the ones game code moves are refreshed when pushed.
  world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the world let go of it.
  for (Collider* c : colliders_) {
    if (c->standalone_) world_->removeCollisionObject(c->standalone_.get());
    c->standalone_.reset();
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
  return child >= 0 && static_cast<size_t>(child) < solids.size() ? solids[static_cast<size_t>(child)] : nullptr;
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
  c.resolved_ = false;
  c.world_ = nullptr;
  // Last: the calls may do anything, destroying the collider included.
  if (notify) contacts_.Make(exits);
}

void PhysicsWorld::Add(Rigidbody& b) {
  if (b.world_) return;
  b.world_ = this;
  b.index_ = bodies_.size();
  bodies_.push_back(&b);
  b.needs_rebuild_ = true;
  // Colliders placed below it before it came may belong to it now.
  for (Collider* c : b.GetObject().GetComponentsInChildren<Collider>()) {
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
    if (c->standalone_) {
      world_->removeCollisionObject(c->standalone_.get());  // its pairs were judged with the body
      c->standalone_.reset();
    }
    c->attached_ = nullptr;
    if (c->resolved_) {
      c->resolved_ = false;
      unresolved_.push_back(c);
    }
  }
  b.members_.clear();
  b.solids_.clear();
  b.shapes_.clear();
  b.body_.reset();
  b.pending_force_ = b.pending_impulse_ = glm::vec3(0.0f);
  b.pending_move_.reset();
  Rigidbody* last = bodies_.back();
  bodies_[b.index_] = last;
  last->index_ = b.index_;
  bodies_.pop_back();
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
  if (c.standalone_) {
    world_->removeCollisionObject(c.standalone_.get());
    c.standalone_.reset();
  }
  if (Rigidbody* body = c.attached_) {
    std::erase(body->members_, &c);
    for (Collider*& part : body->solids_) {
      if (part == &c) {
        part = nullptr;
        body->needs_rebuild_ = true;
      }
    }
  }
  c.attached_ = nullptr;
}

void PhysicsWorld::Resolve(Collider& c) {
  c.resolved_ = true;
  Rigidbody* body = c.CanMove() ? FindBody(c) : nullptr;
  bool part = body && !c.is_trigger;
  bool unchanged = body == c.attached_ && (part ? !c.standalone_ : c.standalone_ && c.built_trigger_ == c.is_trigger);
  if (unchanged) return;
  Detach(c);
  c.attached_ = body;
  if (body) body->members_.push_back(&c);
  if (part) {
    c.built_trigger_ = false;
    body->needs_rebuild_ = true;
  } else {
    BuildStandalone(c);
  }
}

bool PhysicsWorld::RefreshShape(Collider& c) {
  glm::vec3 scale = AbsScale(c.GetObject());
  if (c.shape_ && !c.ShapeFieldsChanged() && c.center == c.built_center_ && scale == c.built_scale_) return false;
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
  object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                            (c.is_trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  // A still solid meets only bodies that are awake; a trigger keeps watching sleeping ones too.
  object->forceActivationState(c.is_trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  Pose pose = ShapePose(c);
  object->setWorldTransform(ToBt(pose.position, pose.rotation));
  c.pose_stamp_ = PoseStamp(c.GetObject());
  c.built_trigger_ = c.is_trigger;
  c.standalone_ = std::move(object);
  world_->addCollisionObject(c.standalone_.get());
}

void PhysicsWorld::RebuildStandalone(Collider& c) {
  world_->removeCollisionObject(c.standalone_.get());
  c.standalone_.reset();
  BuildStandalone(c);
}

void PhysicsWorld::PushPose(Collider& c) {
  uint64_t stamp = PoseStamp(c.GetObject());
  if (stamp == c.pose_stamp_) return;
  c.pose_stamp_ = stamp;
  if (c.CanMove() && FindBody(c) != c.attached_) {  // moved under another rigid body, or out from one
    Resolve(c);
    return;
  }
  if (AbsScale(c.GetObject()) != c.built_scale_) {
    RebuildStandalone(c);
    return;
  }
  Pose pose = ShapePose(c);
  c.standalone_->setWorldTransform(ToBt(pose.position, pose.rotation));
  if (c.standalone_->isActive()) {
    bounds_stale_ = true;  // the step refreshes active objects' boxes
  } else {
    world_->updateSingleAabb(c.standalone_.get());
  }
}

// ---- bodies ----

void PhysicsWorld::AddToWorld(Rigidbody& b) {
  if (b.in_world_) return;
  world_->addRigidBody(b.body_.get());
  b.in_world_ = true;
}

void PhysicsWorld::RemoveFromWorld(Rigidbody& b) {
  if (!b.in_world_) return;
  world_->removeRigidBody(b.body_.get());
  b.in_world_ = false;
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  b.needs_rebuild_ = false;
  RemoveFromWorld(b);  // re-adding makes Bullet judge its pairs again
  b.solids_.clear();
  std::vector<std::shared_ptr<btCollisionShape>> shapes;
  std::vector<Pose> poses;
  for (Collider* c : b.members_) {
    if (c->standalone_) continue;  // a trigger riding along
    RefreshShape(*c);
    b.solids_.push_back(c);
    shapes.push_back(c->shape_);
    poses.push_back(ShapePoseInBody(*c, b));
    if (&c->GetObject() != &b.GetObject()) c->pose_stamp_ = PoseStamp(c->GetObject(), &b.GetObject());
  }
  // One part: the Bullet body is the part itself, centred on it. Several: a compound around their mean centre.
  Pose offset{glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  if (shapes.empty()) {
    shapes.push_back(std::make_shared<btEmptyShape>());
  } else if (shapes.size() == 1) {
    offset = poses[0];
  } else {
    for (const Pose& p : poses) offset.position += p.position / static_cast<float>(poses.size());
    auto compound = std::make_shared<btCompoundShape>(true, static_cast<int>(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i) {
      compound->addChildShape(ToBt(poses[i].position - offset.position, poses[i].rotation), shapes[i].get());
    }
    shapes.push_back(compound);
  }
  btCollisionShape& shape = *shapes.back();
  if (!b.body_) {
    b.body_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &shape));
    b.body_->setUserPointer(&b);
    b.body_->setUserIndex(kBodyTag);
    b.mirrored_velocity_ = b.mirrored_angular_velocity_ = glm::vec3(0.0f);
  } else {
    b.body_->setCollisionShape(&shape);
  }
  b.shapes_ = std::move(shapes);  // after the body let go of the old ones
  b.offset_position_ = offset.position;
  b.offset_rotation_ = offset.rotation;
  b.built_scale_ = AbsScale(b.GetObject());
  ApplyBodyFields(b, shape);
  btTransform pose = ObjectPose(b.GetObject()) * ToBt(b.offset_position_, b.offset_rotation_);
  b.body_->setWorldTransform(pose);
  b.body_->setInterpolationWorldTransform(pose);
  b.pose_stamp_ = PoseStamp(b.GetObject());
  AddToWorld(b);
}

void PhysicsWorld::ApplyBodyFields(Rigidbody& b, btCollisionShape& shape) {
  btRigidBody& body = *b.body_;
  bool kinematic = b.is_kinematic;
  float mass = kinematic ? 0.0f : std::max(b.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic && shape.getShapeType() != EMPTY_SHAPE_PROXYTYPE) shape.calculateLocalInertia(mass, inertia);
  body.setMassProps(mass, inertia);
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
  // Kinematic bodies never sleep, so they keep pushing and keep being seen by triggers.
  body.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(b.use_gravity ? ToBt(gravity_) : btVector3(0, 0, 0));
  body.setAngularFactor(btVector3(b.freeze_rotation_x ? 0 : 1, b.freeze_rotation_y ? 0 : 1, b.freeze_rotation_z ? 0 : 1));
  if (b.collision_detection == CollisionDetection::Discrete) {
    body.setCcdMotionThreshold(0);
    body.setCcdSweptSphereRadius(0);
  } else {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 size = hi - lo;
    float smallest = std::max(std::min({size.x(), size.y(), size.z()}), 1e-3f);
    body.setCcdMotionThreshold(0.5f * smallest);
    body.setCcdSweptSphereRadius(0.4f * smallest);
  }
  body.updateInertiaTensor();
  b.built_mass_ = b.mass;
  b.built_gravity_ = b.use_gravity;
  b.built_kinematic_ = b.is_kinematic;
  b.built_freeze_[0] = b.freeze_rotation_x;
  b.built_freeze_[1] = b.freeze_rotation_y;
  b.built_freeze_[2] = b.freeze_rotation_z;
  b.built_detection_ = b.collision_detection;
}

void PhysicsWorld::SyncBody(Rigidbody& b) {
  bool fields_changed = b.mass != b.built_mass_ || b.use_gravity != b.built_gravity_ ||
                        b.is_kinematic != b.built_kinematic_ || b.freeze_rotation_x != b.built_freeze_[0] ||
                        b.freeze_rotation_y != b.built_freeze_[1] || b.freeze_rotation_z != b.built_freeze_[2] ||
                        b.collision_detection != b.built_detection_;
  if (fields_changed || b.needs_rebuild_ || !b.body_) {
    RebuildBody(b);
    bounds_stale_ = true;
  } else {
    PushPose(b);
  }
  btRigidBody& body = *b.body_;
  if (b.velocity != b.mirrored_velocity_) {
    body.setLinearVelocity(ToBt(b.velocity));
    body.activate();
    b.mirrored_velocity_ = b.velocity;
  }
  if (b.angular_velocity != b.mirrored_angular_velocity_) {
    body.setAngularVelocity(ToBt(b.angular_velocity) * body.getAngularFactor());  // frozen axes stay still
    body.activate();
    b.mirrored_angular_velocity_ = b.angular_velocity;
  }
  if (b.pending_move_) {
    btTransform pose = btTransform(ToBt(b.GetTransform().Rotation()), ToBt(*b.pending_move_)) *
                       ToBt(b.offset_position_, b.offset_rotation_);
    body.setWorldTransform(pose);
    // A kinematic body keeps its previous pose here, so Bullet gives it the velocity of the sweep.
    if (!b.built_kinematic_) body.setInterpolationWorldTransform(pose);
    body.activate();
    b.pending_move_.reset();
    b.moved_by_call_ = true;
    bounds_stale_ = true;
  }
  if (b.pending_force_ != glm::vec3(0.0f)) {
    body.applyCentralForce(ToBt(b.pending_force_));
    body.activate();
    b.pending_force_ = glm::vec3(0.0f);
  }
  if (b.pending_impulse_ != glm::vec3(0.0f)) {
    body.applyCentralImpulse(ToBt(b.pending_impulse_));
    body.activate();
    b.pending_impulse_ = glm::vec3(0.0f);
  }
}

void PhysicsWorld::PushPose(Rigidbody& b) {
  uint64_t stamp = PoseStamp(b.GetObject());
  if (stamp == b.pose_stamp_) return;
  if (AbsScale(b.GetObject()) != b.built_scale_) {
    RebuildBody(b);
    bounds_stale_ = true;
    return;
  }
  b.pose_stamp_ = stamp;
  btTransform pose = ObjectPose(b.GetObject()) * ToBt(b.offset_position_, b.offset_rotation_);
  btRigidBody& body = *b.body_;
  body.setWorldTransform(pose);
  if (!b.built_kinematic_) {
    body.setInterpolationWorldTransform(pose);
    body.activate();
  }
  bounds_stale_ = true;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  for (Rigidbody* b : bodies_) {
    if (b->body_ && b->built_gravity_) {
      b->body_->setGravity(ToBt(gravity));
      b->body_->activate();
    }
  }
}

// ---- the step ----

void PhysicsWorld::Sync() {
  for (Collider* c : colliders_) {
    if (!c->resolved_) continue;
    if (c->is_trigger != c->built_trigger_) {
      c->resolved_ = false;
      unresolved_.push_back(c);
      continue;
    }
    bool shape_changed = c->ShapeFieldsChanged() || c->center != c->built_center_;
    if (c->standalone_) {
      if (shape_changed) {
        RebuildStandalone(*c);
      } else {
        PushPose(*c);
      }
    } else if (Rigidbody* body = c->attached_) {
      if (shape_changed) {
        body->needs_rebuild_ = true;
      } else if (&c->GetObject() != &body->GetObject()) {
        // A part on a child object: moved against its body, or moved out from under it.
        uint64_t stamp = PoseStamp(c->GetObject(), &body->GetObject());
        if (stamp != c->pose_stamp_) {
          c->pose_stamp_ = stamp;
          if (FindBody(*c) != body) {
            c->resolved_ = false;
            unresolved_.push_back(c);
          } else {
            body->needs_rebuild_ = true;
          }
        }
      }
    }
  }
  for (size_t i = 0; i < unresolved_.size(); ++i) Resolve(*unresolved_[i]);
  unresolved_.clear();
  for (Rigidbody* b : bodies_) SyncBody(*b);
}

void PhysicsWorld::PhysicsStep(float dt) {
  Sync();
  world_->stepSimulation(dt, 0);  // trigger pairs are tested in here, by TestTriggerPair
  bounds_stale_ = false;
  WriteBack();
  CollectContacts();
  contacts_.Dispatch();
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* b : bodies_) {
    if (!b->in_world_) continue;
    btRigidBody& body = *b->body_;
    bool moved = b->moved_by_call_ || (!b->built_kinematic_ && body.isActive());
    b->moved_by_call_ = false;
    if (moved) {
      btTransform pose = body.getWorldTransform() * ToBt(b->offset_position_, b->offset_rotation_).inverse();
      b->GetTransform().SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
      b->pose_stamp_ = PoseStamp(b->GetObject());
    }
    b->velocity = b->mirrored_velocity_ = ToGlm(body.getLinearVelocity());
    b->angular_velocity = b->mirrored_angular_velocity_ = ToGlm(body.getAngularVelocity());
  }
}

void PhysicsWorld::CollectContacts() {
  int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject& first = *m.getBody0();
    const btCollisionObject& second = *m.getBody1();
    bool trigger = ((first.getCollisionFlags() | second.getCollisionFlags()) &
                    btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    for (int p = 0; p < m.getNumContacts(); ++p) {
      const btManifoldPoint& point = m.getContactPoint(p);
      // Touching means overlapping; a solid contact that pushed this step counts too (it may have stopped
      // a fast body just short of the surface).
      if (point.getDistance() > 0 && (trigger || point.getAppliedImpulse() <= 0)) continue;
      Collider* a = ColliderAt(first, point.m_index0);
      Collider* b = ColliderAt(second, point.m_index1);
      if (!a || !b) continue;
      glm::vec3 normal = ToGlm(point.m_normalWorldOnB);
      contacts_.AddPoint(*a, *b, trigger, normal * point.getAppliedImpulse(), ToGlm(point.getPositionWorldOnB()),
                         normal);
    }
  }
}

bool PhysicsWorld::CollectConvexParts(const btCollisionObject& object, std::vector<ConvexPart>& parts) {
  parts.clear();
  const btCollisionShape& shape = *object.getCollisionShape();
  if (shape.isConvex()) {
    parts.push_back({static_cast<const btConvexShape*>(&shape), object.getWorldTransform(), ColliderAt(object, 0)});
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
  if (!CollectConvexParts(a, parts_a_) || !CollectConvexParts(b, parts_b_)) return false;
  if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax, pair.m_pProxy1->m_aabbMin,
                            pair.m_pProxy1->m_aabbMax)) {
    return true;  // the broadphase drops pairs a few steps late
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

// ---- ray casts ----

template <typename Callback>
void PhysicsWorld::CastRay(const glm::vec3& origin, const glm::vec3& direction, float length, Callback& callback) {
  if (!(length > 0) || glm::length(direction) == 0 || callback.layer_mask == 0) return;
  Sync();
  if (bounds_stale_) {
    world_->updateAabbs();
    bounds_stale_ = false;
  }
  btVector3 from = ToBt(origin);
  btVector3 to = ToBt(origin + glm::normalize(direction) * length);
  world_->rayTest(from, to, callback);
  for (RaycastHit& hit : callback.hits) hit.point = origin + glm::normalize(direction) * hit.distance;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                                                uint32_t layer_mask) {
  RayCallback<false> callback(layer_mask, length);
  CastRay(origin, direction, length, callback);
  if (callback.hits.empty()) return std::nullopt;
  return callback.hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float length,
                                                 uint32_t layer_mask) {
  RayCallback<true> callback(layer_mask, length);
  CastRay(origin, direction, length, callback);
  std::stable_sort(callback.hits.begin(), callback.hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return std::move(callback.hits);
}

}  // namespace wh
