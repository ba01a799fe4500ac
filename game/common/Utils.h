#pragma once
/// Destruction helpers for engine objects. There is no authoring tool here, so destruction is
/// always the engine's deferred one, at the end of the frame.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

class Utils {
public:
    /// Destroys `obj` (a scene object or a component) at the end of the frame; returns null so
    /// the caller can clear its reference in the same statement.
    template <class T> static T* SafeDestroy(T* obj) {
        if (obj) obj->world().Destroy(*obj);
        return nullptr;
    }
    /// If `component` exists, destroys the scene object that holds it; returns null.
    template <class T> static T* SafeDestroyNode(T* component) {
        if (component) SafeDestroy(&component->gameObject());
        return nullptr;
    }
};
