#pragma once
/// Behaviour attached to a scene object. Override the lifecycle hooks you need:
///
///   Awake        once, when the object is first active in the hierarchy (even if disabled)
///   OnEnable     each time the component becomes enabled and its object active
///   Start        once, before the component's first Update
///   FixedUpdate  each physics step (Time::deltaTime() is the fixed step there)
///   Update       each frame
///   LateUpdate   each frame, after every Update, routine and delayed call
///   OnDisable    each time it stops being enabled and active (also before destruction)
///   OnDestroy    once, when destroyed, if it was ever awake
///   OnApplicationPause(bool), OnApplicationQuit
///
/// The scene object owns its components; a component lives until it or its object is
/// destroyed (at the end of the frame in which Destroy was called).
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    World& world() const;

    /// Enabled flag of the component itself (ignored by components that have no behaviour).
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    bool CompareTag(std::string_view tag) const;
    template <class T> T* GetComponent() const;

    // --- routines and delayed calls ----------------------------------------------------------
    /// Runs `routine` now until its first wait; it resumes each frame until it ends. Stops when
    /// this component's object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    /// Calls `fn` after `seconds` of game time (scaled). Returns an id for CancelInvoke.
    int Invoke(std::function<void()> fn, float seconds);
    /// Calls `fn` after `seconds`, then every `repeatRate` seconds.
    int InvokeRepeating(std::function<void()> fn, float seconds, float repeatRate);
    void CancelInvoke(int id);
    void CancelInvoke(); ///< every pending call of this component
    bool IsInvoking() const;

    // --- lifecycle hooks -----------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // --- physics contacts (delivered after the step, to every component of the object) --------
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}

private:
    friend class GameObject;
    friend class World;
    bool Live() const;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false; ///< OnEnable ran and OnDisable has not yet
    bool _destroyRequested = false;
};

} // namespace engine

#include "engine/core/GameObject.h"
