#pragma once
/// Generation-checked references to engine objects.
///
/// Every scene object and component is registered in one table when created and removed when
/// destroyed. A `Ref<T>` keeps (slot, generation); once its object is destroyed the slot's
/// generation moves on and the reference reads as empty, so a stale reference can never reach
/// freed memory. Main thread only.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

struct ObjectHandle {
    uint32_t index = 0; ///< 0 is never a live slot
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectHandle&) const = default;
};

namespace detail {
struct RegistrySlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
} // namespace detail

class ObjectRegistry {
public:
    static ObjectHandle Register(Object* object);
    static void Unregister(ObjectHandle handle);
    static Object* Resolve(ObjectHandle handle) {
        if (handle.index == 0 || handle.index >= _slots.size()) return nullptr;
        const detail::RegistrySlot& s = _slots[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    static size_t LiveCount() { return _live; }

private:
    static inline std::vector<detail::RegistrySlot> _slots{detail::RegistrySlot{}};
    static inline std::vector<uint32_t> _free;
    static inline size_t _live = 0;
};

/// A reference to an object of type T that reads as empty once the object is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _handle(object ? object->handle() : ObjectHandle{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The object, or nullptr if it was destroyed or never set.
    T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(_handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { _handle = {}; }
    ObjectHandle handle() const { return _handle; }

private:
    ObjectHandle _handle;
};

} // namespace engine
