// Which collider pairs touch from one physics step to the next, and the trigger and collision calls that
// follow from it: enter once, stay each step, exit once, per pair, in a fixed order.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/handle.h"

namespace wh {

class Collider;
class Object;

class ContactTracker {
 public:
  enum class Call { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  // A call to make. The handles read empty if a collider or object is destroyed by an earlier call.
  struct Pending {
    Call call;
    uint64_t key;
    bool trigger;
    Ref<Collider> a, b;
    Ref<Object> carrier_a, carrier_b;  // the objects carrying a's and b's rigid bodies, when not their own
    const Collider* quiet = nullptr;   // a side that gets no call: a collider leaving with its object
    glm::vec3 impulse, point, normal;
  };

  ContactTracker();

  // One touching contact point of this step. `impulse` is what the contact did to `a`; `normal` points
  // from `b` towards `a`. Of a solid pair where neither side has a component taking contact calls, only
  // that it touches is kept: it costs next to nothing, and a handler added later finds the pair as it was.
  void AddPoint(Collider& a, Collider& b, bool trigger, const glm::vec3& impulse, const glm::vec3& point,
                const glm::vec3& normal);
  // Compares this step's pairs with the last step's and makes the calls: first every trigger exit, then
  // trigger enter or stay for each touching pair, then collision enters; each group in the order of the
  // colliders' serial numbers. A pair whose collider leaves during these calls gets no further call.
  void Dispatch();
  // Forgets `collider`'s pairs and returns the trigger exits they owe, for Make once the collider is out.
  // Without `tell_own_side` only the other sides are called. The list's storage comes back to the tracker
  // through Make (or Drop), so leaving allocates nothing once warm; calls made in Make may leave in turn.
  std::vector<Pending> Leave(const Collider& collider, bool tell_own_side);
  void Make(std::vector<Pending> calls);
  void Drop(std::vector<Pending> calls);
  size_t TouchingCount() const;

 private:
  struct Touch {
    uint64_t key = 0;       // the two serial numbers, lower first: the dispatch order
    uint32_t order = 0;     // of the points of one pair, the first added is summed first
    Collider* a = nullptr;  // valid while the pair is listed: a leaving collider is removed first
    Collider* b = nullptr;
    bool trigger = false;
    glm::vec3 impulse{0.0f};  // on a
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // towards a
    int points = 0;
    // As they were in the step of the call: an exit goes where the enter went, even if a collider has left
    // its rigid body since.
    Ref<Object> carrier_a, carrier_b;
  };

  static uint64_t KeyOf(const Collider& a, const Collider& b);
  // Whether a component of the collider's object, or of the object carrying its rigid body, takes contact
  // calls; judged again only when those objects' components or the rigid body changed.
  bool Hears(Collider& collider);
  bool Heard(Collider& a, Collider& b);  // either side hears; remembers the last pair asked about
  // A new solid pair with a side that began hearing in this step may have touched unheard in the last.
  bool WasUnheard(const Touch& touch) const;
  void Merge();  // sorts this step's points into one Touch per pair
  bool IsTouching(uint64_t key, bool trigger) const;
  static void Queue(std::vector<Pending>& list, Call call, const Touch& touch);
  void Make(const Pending& p) const;

  std::vector<Touch> touching_;  // pairs in contact after the last dispatch, by key
  std::vector<Touch> now_;       // this step's points, then its pairs
  // Keys of the solid pairs no side hears, one per contact point, unsorted: this step's and the last's.
  // Mutable: counting the pairs sorts the list in place.
  std::vector<uint64_t> unheard_now_;
  mutable std::vector<uint64_t> unheard_last_;
  uint64_t step_ = 1;                  // counts dispatches, for Collider::began_hearing_
  const Collider* heard_a_ = nullptr;  // the pair Heard last judged in this step, and what it found
  const Collider* heard_b_ = nullptr;
  bool heard_ = false;
  std::vector<Pending> exits_, triggers_, collisions_;
  std::vector<std::vector<Pending>> spare_exit_lists_;  // emptied lists of Leave, for the next
  // Room made at the start for the lists of Leave: how many may be out at once (a leave in a call made for
  // a leave, and so on) and how many exits each holds, before one must grow inside a frame.
  static constexpr size_t kExitLists = 4;
  static constexpr size_t kExitsPerList = 16;
  static constexpr size_t kCallsPerStep = 256;    // room in each kind of a step's calls before it grows
  static constexpr size_t kHeardPoints = 1024;    // room for a step's points and pairs that are heard
  static constexpr size_t kUnheardPoints = 4096;  // and for those that are not (2,000 walkers)
};

}  // namespace wh
