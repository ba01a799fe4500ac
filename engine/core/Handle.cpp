/*
 * Hands out registry slots and takes them back: the most recently freed slot is reused first, and
 * the generation raised on release is what tells an old handle from the slot's next occupant.
 */
#include "engine/core/Handle.h"

namespace engine {

ObjectHandle ObjectRegistry::Register(Object* object) {
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.push_back(detail::RegistrySlot{});
    }
    _slots[index].object = object;
    ++_live;
    return {index, _slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectHandle h) {
    // A default or already released handle changes nothing.
    if (h.index == 0 || h.index >= _slots.size()) return;
    detail::RegistrySlot& s = _slots[h.index];
    if (s.generation != h.generation) return;
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1; // never hand out generation 0 after wrap
    _free.push_back(h.index);
    --_live;
}

} // namespace engine
