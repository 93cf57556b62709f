/*
 * Contact points arrive through AddPoint and become Touch entries in now_ or, for solid pairs
 * nobody hears, bare keys in unheard_now_. Dispatch merges the points into pairs, walks them
 * beside touching_ to see what began, went on or ended, and swaps the lists before it makes the
 * queued calls, so handlers meet the finished new state. Leave cuts one collider out of that state
 * and hands back the exits owed, which go to Make or Drop. The walk and the search in IsTouching
 * both need touching_ sorted by key, then trigger.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace wh {
namespace {

// For one key the solid entry sorts before the trigger entry. A pair that turns from solid to
// trigger is therefore two entries: the old one ends and the new one enters.
bool Before(uint64_t key_a, bool trigger_a, uint64_t key_b, bool trigger_b) {
  return key_a != key_b ? key_a < key_b : trigger_a < trigger_b;
}

bool TakesContactCalls(const Component& c) { return (c.Type().Callbacks() & kHasContactCalls) != 0; }

bool TakesContactCalls(const Object& object) {
  for (const auto& c : object.Components()) {
    if (TakesContactCalls(*c)) return true;
  }
  return false;
}

// Every active component of `object` that takes contact calls, in order, while the object lives. Index
// loop: a call may add components.
template <typename F>
void CallComponents(Object& object, F& call) {
  Ref<Object> alive(&object);
  for (size_t i = 0;; ++i) {
    Object* o = alive.Get();
    if (!o || i >= o->Components().size()) return;
    Component& c = *o->Components()[i];
    // Activity is tested just before each call, so a component switched off by an earlier handler
    // is skipped.
    if (TakesContactCalls(c) && c.IsActiveAndEnabled()) call(c);
  }
}

// The object carrying the collider's rigid body, when that is not the collider's own object.
Object* Carrier(const Collider& collider) {
  // Null for the collider's own object keeps CallReceivers from calling the same components twice.
  Rigidbody* body = collider.AttachedRigidbody();
  return body && &body->GetObject() != &collider.GetObject() ? &body->GetObject() : nullptr;
}

// The components of the collider's own object, then those of the object carrying its rigid body.
template <typename F>
void CallReceivers(Collider& collider, const Ref<Object>& carrier, F&& call) {
  CallComponents(collider.GetObject(), call);
  if (Object* o = carrier.Get()) CallComponents(*o, call);
}

}  // namespace

// Serials 7 and 3 give (3 << 32) | 7 in either argument order, so sorting by key sorts by the
// lower serial, then the higher.
uint64_t ContactTracker::KeyOf(const Collider& a, const Collider& b) {
  return a.serial_ < b.serial_ ? (uint64_t{a.serial_} << 32) | b.serial_
                               : (uint64_t{b.serial_} << 32) | a.serial_;
}

bool ContactTracker::Hears(Collider& collider) {
  const Object& own = collider.GetObject();
  const Rigidbody* body = collider.attached_;
  const Object* carrier = body && &body->GetObject() != &own ? &body->GetObject() : nullptr;
  const uint64_t carrier_version = carrier ? carrier->ComponentsVersion() : 0;
  if (own.ComponentsVersion() != collider.heard_own_ || carrier_version != collider.heard_carrier_) {
    const bool hears = TakesContactCalls(own) || (carrier && TakesContactCalls(*carrier));
    // Stamped only on the change from deaf to hearing; WasUnheard compares it with step_ before
    // Dispatch counts on.
    if (hears && !collider.hears_) collider.began_hearing_ = step_;
    collider.hears_ = hears;
    collider.heard_own_ = own.ComponentsVersion();
    collider.heard_carrier_ = carrier_version;
  }
  return collider.hears_;
}

bool ContactTracker::Heard(Collider& a, Collider& b) {
  if (&a != heard_a_ || &b != heard_b_) {
    heard_a_ = &a;
    heard_b_ = &b;
    heard_ = Hears(a) || Hears(b);
  }
  return heard_;
}

// The stamps are checked first because the list is unsorted and searched from end to end. Valid
// only until Dispatch swaps the unheard lists and raises step_.
bool ContactTracker::WasUnheard(const Touch& t) const {
  if (t.a->began_hearing_ != step_ && t.b->began_hearing_ != step_) return false;
  return std::find(unheard_last_.begin(), unheard_last_.end(), t.key) != unheard_last_.end();
}

void ContactTracker::AddPoint(Collider& a, Collider& b, bool trigger, const glm::vec3& impulse,
                              const glm::vec3& point, const glm::vec3& normal) {
  if (!trigger && !Heard(a, b)) {
    unheard_now_.push_back(KeyOf(a, b));
    return;
  }
  // The lower serial becomes `a`, and the vectors turn with it: an impulse of (0, 5, 0) on serial
  // 9 against serial 4 is stored as (0, -5, 0) on 4.
  bool swap = b.serial_ < a.serial_;
  Touch t;
  t.a = swap ? &b : &a;
  t.b = swap ? &a : &b;
  t.key = KeyOf(a, b);
  t.order = static_cast<uint32_t>(now_.size());
  t.trigger = trigger;
  t.impulse = swap ? -impulse : impulse;
  t.point = point;
  t.normal = swap ? -normal : normal;
  t.points = 1;
  now_.push_back(t);
}

void ContactTracker::Merge() {
  // std::sort is not stable, and float sums depend on their order, so `order` settles ties to keep
  // the sums repeatable.
  std::sort(now_.begin(), now_.end(), [](const Touch& x, const Touch& y) {
    return x.key != y.key || x.trigger != y.trigger ? Before(x.key, x.trigger, y.key, y.trigger)
                                                    : x.order < y.order;
  });
  size_t kept = 0;
  for (size_t i = 0; i < now_.size(); ++i) {
    if (kept > 0 && now_[kept - 1].key == now_[i].key && now_[kept - 1].trigger == now_[i].trigger) {
      Touch& into = now_[kept - 1];
      into.impulse += now_[i].impulse;
      into.point += now_[i].point;
      into.normal += now_[i].normal;
      into.points += now_[i].points;
    } else {
      // `kept` never passes `i`, so packing in place overwrites no point still to be read.
      now_[kept++] = now_[i];
    }
  }
  now_.resize(kept);
  for (Touch& t : now_) {
    // AddPoint starts every entry at one point, so this never divides by zero. The impulse stays a
    // sum, the total for the pair.
    t.point /= static_cast<float>(t.points);
    float length = glm::length(t.normal);
    // Opposite normals can cancel out; the zero vector is then kept rather than divided into NaN.
    if (length > 0) t.normal /= length;
    t.carrier_a = Carrier(*t.a);
    t.carrier_b = Carrier(*t.b);
  }
}

void ContactTracker::Queue(std::vector<Pending>& list, Call call, const Touch& t) {
  list.push_back(
      {call, t.key, t.trigger, t.a, t.b, t.carrier_a, t.carrier_b, nullptr, t.impulse, t.point, t.normal});
}

// With trigger pairs 1 and 3 in touching_ and 3 and 4 in now_, the walk queues an exit for 1, a
// stay for 3 and an enter for 4. Solid pairs are queued only on entering.
void ContactTracker::Dispatch() {
  Merge();
  exits_.clear();
  triggers_.clear();
  collisions_.clear();
  size_t i = 0, j = 0;
  while (i < touching_.size() || j < now_.size()) {
    const Touch* was = i < touching_.size() ? &touching_[i] : nullptr;
    const Touch* is = j < now_.size() ? &now_[j] : nullptr;
    if (was && (!is || Before(was->key, was->trigger, is->key, is->trigger))) {
      if (was->trigger) Queue(exits_, Call::TriggerExit, *was);
      ++i;
    } else if (is && (!was || Before(is->key, is->trigger, was->key, was->trigger))) {
      if (is->trigger) {
        Queue(triggers_, Call::TriggerEnter, *is);
      } else if (!WasUnheard(*is)) {
        // A pair that touched unheard gets no late enter, but it still moves into touching_ with
        // the rest and counts as known from then on.
        Queue(collisions_, Call::CollisionEnter, *is);
      }
      ++j;
    } else {
      if (is->trigger) Queue(triggers_, Call::TriggerStay, *is);
      ++i;
      ++j;
    }
  }
  // Swapped before any call: live pairs are looked up in the new touching_, and a handler that
  // makes a collider leave edits that list, not the queues walked below.
  touching_.swap(now_);
  now_.clear();
  unheard_last_.swap(unheard_now_);
  unheard_now_.clear();
  // The remembered pair must not outlast the step: components may change, and a new collider may
  // take a destroyed one's address.
  heard_a_ = heard_b_ = nullptr;
  ++step_;
  for (const Pending& p : exits_) Make(p);
  for (const Pending& p : triggers_) Make(p);
  for (const Pending& p : collisions_) Make(p);
}

bool ContactTracker::IsTouching(uint64_t key, bool trigger) const {
  auto it = std::lower_bound(touching_.begin(), touching_.end(), key, [trigger](const Touch& t, uint64_t k) {
    return Before(t.key, t.trigger, k, trigger);
  });
  return it != touching_.end() && it->key == key && it->trigger == trigger;
}

void ContactTracker::Make(const Pending& p) const {
  // Before each side: both colliders still exist and, unless this is the exit, the pair still touches.
  auto live = [&]() {
    // An exit's pair is already gone from touching_, so the lookup would silence every exit.
    return p.a.Get() && p.b.Get() && (p.call == Call::TriggerExit || IsTouching(p.key, p.trigger));
  };
  for (int side = 0; side < 2; ++side) {
    // Asked again for the second side, since the first side's handlers may have destroyed a
    // collider or ended the pair.
    if (!live()) return;
    Collider& self = side == 0 ? *p.a.Get() : *p.b.Get();
    Collider& other = side == 0 ? *p.b.Get() : *p.a.Get();
    if (&self == p.quiet) continue;
    const Ref<Object>& carrier = side == 0 ? p.carrier_a : p.carrier_b;
    switch (p.call) {
      case Call::TriggerEnter:
        CallReceivers(self, carrier, [&](Component& c) { c.OnTriggerEnter(other); });
        break;
      case Call::TriggerStay:
        CallReceivers(self, carrier, [&](Component& c) { c.OnTriggerStay(other); });
        break;
      case Call::TriggerExit:
        CallReceivers(self, carrier, [&](Component& c) { c.OnTriggerExit(other); });
        break;
      case Call::CollisionEnter: {
        // The stored vectors are as `a` feels them; `b` gets them negated.
        float sign = side == 0 ? 1.0f : -1.0f;
        Collision collision{
            &other,         other.AttachedRigidbody(), &other.GetObject(), sign * p.impulse, p.point,
            sign * p.normal};
        CallReceivers(self, carrier, [&](Component& c) { c.OnCollisionEnter(collision); });
        break;
      }
    }
  }
}

ContactTracker::ContactTracker() {
  for (std::vector<Pending>* calls : {&exits_, &triggers_, &collisions_}) calls->reserve(kCallsPerStep);
  now_.reserve(kHeardPoints);
  touching_.reserve(kHeardPoints);
  unheard_now_.reserve(kUnheardPoints);
  unheard_last_.reserve(kUnheardPoints);
  spare_exit_lists_.resize(kExitLists);
  for (std::vector<Pending>& list : spare_exit_lists_) list.reserve(kExitsPerList);
}

// Exits are copied out before the pairs are erased, in touching_'s order. now_ is not searched, so
// no collider may leave between a step's first AddPoint and Dispatch.
std::vector<ContactTracker::Pending> ContactTracker::Leave(const Collider& collider, bool tell_own_side) {
  std::vector<Pending> exits;
  if (!spare_exit_lists_.empty()) {
    exits = std::move(spare_exit_lists_.back());
    spare_exit_lists_.pop_back();
  }
  for (const Touch& t : touching_) {
    if (t.trigger && (t.a == &collider || t.b == &collider)) {
      Queue(exits, Call::TriggerExit, t);
      if (!tell_own_side) exits.back().quiet = &collider;
    }
  }
  std::erase_if(touching_, [&](const Touch& t) { return t.a == &collider || t.b == &collider; });
  const uint64_t serial = collider.serial_;
  // An unheard key holds only serials, so both halves are compared: (3 << 32) | 7 goes when either
  // 3 or 7 leaves.
  std::erase_if(unheard_last_,
                [serial](uint64_t key) { return key >> 32 == serial || (key & 0xffffffffu) == serial; });
  return exits;
}

// Unheard keys come one per contact point, so repeats are removed before counting: 8, 5, 8 adds
// two pairs.
size_t ContactTracker::TouchingCount() const {
  std::sort(unheard_last_.begin(), unheard_last_.end());
  unheard_last_.erase(std::unique(unheard_last_.begin(), unheard_last_.end()), unheard_last_.end());
  return touching_.size() + unheard_last_.size();
}

// The list stays out of the spares until its last call is made, so a leave inside a handler takes
// another one.
void ContactTracker::Make(std::vector<Pending> calls) {
  for (const Pending& p : calls) Make(p);
  Drop(std::move(calls));
}

void ContactTracker::Drop(std::vector<Pending> calls) {
  // A list without storage, as Leave returns when the spares ran out and no exit was owed, would
  // be no use as a spare.
  if (calls.capacity() == 0) return;
  calls.clear();
  spare_exit_lists_.push_back(std::move(calls));
}

}  // namespace wh
