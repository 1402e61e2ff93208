/*
 * Gives each object a slot in a shared table and resolves weak handles through it. A handle
 * resolves only while its generation equals the slot's, so raising the slot's number cuts off old
 * handles, and a freed slot can serve a new object.
 */
#include "platform/scene/Object.h"

#include <vector>

namespace eng {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// Process-wide slot table; main thread only. Slot 0 stays empty so a zero handle is none.
struct SlotTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> free;
  uint64_t nextId = 1;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Object::Object() {
  SlotTable& t = Table();
  if (t.free.empty()) {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  } else {
    slot_ = t.free.back();
    t.free.pop_back();
  }
  t.slots[slot_].object = this;
  generation_ = t.slots[slot_].generation;
  instanceId_ = t.nextId++;
}

Object::~Object() {
  SlotTable& t = Table();
  Slot& s = t.slots[slot_];
  // Skipped if InvalidateHandles already raised it. An object of generation 1 leaves 2 behind; the
  // slot's next object takes 2, and handles holding 1 stay none.
  if (s.generation == generation_) ++s.generation;
  s.object = nullptr;
  t.free.push_back(slot_);
}

bool Object::alive() const { return Table().slots[slot_].generation == generation_; }

void Object::InvalidateHandles() {
  Slot& s = Table().slots[slot_];
  if (s.generation == generation_) ++s.generation;
}

Object* detail::ResolveHandle(uint32_t slot, uint32_t generation) {
  const SlotTable& t = Table();
  if (slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace eng
