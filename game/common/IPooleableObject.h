#pragma once
/// The element interface of TorvikPool::Pool: an object that can make a fresh object of its own
/// kind and dispose of itself.
#include <memory>

namespace TorvikPool {

class IPooleableObject {
public:
    virtual ~IPooleableObject() = default;

    /// Makes and returns a new object of the same kind; the caller owns it. Null if none could
    /// be made.
    virtual std::unique_ptr<IPooleableObject> Generate() const = 0;
    /// Disposes of what this object holds (a scene object, a buffer...). Called by the pool
    /// once, just before it deletes the object.
    virtual void DestroyObject() = 0;
};

} // namespace TorvikPool
