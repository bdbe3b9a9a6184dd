/*
 * Issues the index and generation pairs behind object handles and recycles slots. Register takes
 * the most recently freed slot or grows the table; Unregister empties the slot and advances its
 * generation, so earlier ids stop resolving.
 */
#include "platform/core/object.h"

namespace redline {

std::vector<HandleTable::Slot>& HandleTable::Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays empty: the null handle
    known_ = &slots;
    return slots;
}

std::vector<uint32_t>& HandleTable::FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}

HandleId HandleTable::Register(Object* object) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void HandleTable::Unregister(HandleId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& s = slots[id.index];
    // A repeated call with the same id stops here, which keeps the slot from entering the free
    // list twice.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    FreeSlots().push_back(id.index);
}

size_t HandleTable::LiveCount() { return Slots().size() - 1 - FreeSlots().size(); }

}  // namespace redline
