/*
 * Constructing an Identity takes a table slot and destroying it returns the slot to a free list,
 * last released first reused.
 */
#include "engine/core/handle.h"

namespace wh {

std::vector<SlotTable::Slot>& SlotTable::Slots() {
  static std::vector<Slot> slots(1);  // slot 0 stays empty
  return slots;
}

uint32_t& SlotTable::FreeHead() {
  static uint32_t head = 0;
  return head;
}

uint32_t SlotTable::Acquire(Identity* target) {
  auto& slots = Slots();
  uint32_t& head = FreeHead();
  uint32_t slot;
  // Head 0 means no free slot, so the table grows.
  if (head != 0) {
    slot = head;
    head = slots[slot].next_free;
  } else {
    slot = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[slot].target = target;
  return slot;
}

void SlotTable::Release(uint32_t slot) {
  Slot& s = Slots()[slot];
  s.target = nullptr;
  // Handles holding generation 1 stop matching once this makes it 2, even after reuse.
  ++s.generation;
  s.next_free = FreeHead();
  FreeHead() = slot;
}

namespace {
int next_instance_id = 1;
}

Identity::Identity() : slot_(SlotTable::Acquire(this)), instance_id_(next_instance_id++) {}

Identity::~Identity() { SlotTable::Release(slot_); }

}  // namespace wh
