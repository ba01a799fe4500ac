#pragma once
/// Base of everything the scene owns (scene objects and components): a name and a registry
/// handle that goes stale when the object is destroyed.
#include "engine/core/Handle.h"

#include <string>

namespace engine {

class Object {
public:
    Object() : _handle(ObjectRegistry::Register(this)) {}
    virtual ~Object() { ObjectRegistry::Unregister(_handle); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle handle() const { return _handle; }
    /// A number unique among live objects (the registry slot and generation).
    uint64_t GetInstanceID() const { return (uint64_t(_handle.generation) << 32) | _handle.index; }

private:
    ObjectHandle _handle;
};

} // namespace engine
