/*
 * Keeps the table that turns a slot and generation into a live object: construction claims a slot,
 * destruction retires its generation and frees it for reuse.
 */
#include "platform/object/object.h"

#include <vector>

namespace {
struct Entry {
  Object* object = nullptr;
  uint32_t generation = 1;
};
std::vector<Entry> table;
std::vector<uint32_t> freeSlots;
size_t liveCount = 0;
}  // namespace

Object::Object() {
  if (freeSlots.empty()) {
    slot_ = static_cast<uint32_t>(table.size());
    table.push_back({});
  } else {
    slot_ = freeSlots.back();
    freeSlots.pop_back();
  }
  table[slot_].object = this;
  generation_ = table[slot_].generation;
  ++liveCount;
}

Object::~Object() {
  table[slot_].object = nullptr;
  // A handle made with generation 1 stops matching once this becomes 2, even after another object
  // takes the slot.
  ++table[slot_].generation;
  freeSlots.push_back(slot_);
  --liveCount;
  ++destructions_;
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
  if (slot >= table.size()) return nullptr;
  const Entry& e = table[slot];
  return e.generation == generation ? e.object : nullptr;
}

size_t Object::LiveCount() {
  return liveCount;
}
