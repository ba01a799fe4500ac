/*
 * Passes a component's requests on to its object and world, and runs the enable and disable hooks
 * when its flag changes. Nearly everything here goes through _gameObject, which GameObject::Attach
 * sets after construction, so a component's constructor can't call these methods.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
    return _gameObject->transform();
}
World& Component::world() const {
    return _gameObject->world();
}

bool Component::Live() const {
    return !_destroyRequested && !_gameObject->isDestroyRequested();
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject->activeInHierarchy();
}

bool Component::CompareTag(std::string_view tag) const {
    return _gameObject->tag == tag;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // After a destroy request the flag still changes, but no hook runs from here.
    if (_destroyRequested) return;
    // A component enabled before it is awake or while its object is inactive only records the
    // flag. _enabledCalled is set before the hook runs, so a SetEnabled(false) made inside
    // OnEnable still gets its matching OnDisable.
    if (enabled && !_enabledCalled && _awoken && _gameObject->activeInHierarchy()) {
        _enabledCalled = true;
        OnEnable();
    } else if (!enabled && _enabledCalled) {
        _enabledCalled = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return world().StartRoutine(*this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle handle) {
    world().StopRoutine(handle);
}
void Component::StopAllCoroutines() {
    world().StopRoutines(*this);
}

int Component::Invoke(std::function<void()> fn, float seconds) {
    return world().AddInvoke(*this, std::move(fn), seconds, 0);
}
int Component::InvokeRepeating(std::function<void()> fn, float seconds, float repeatRate) {
    return world().AddInvoke(*this, std::move(fn), seconds, repeatRate);
}
void Component::CancelInvoke(int id) {
    world().CancelInvoke(id);
}
void Component::CancelInvoke() {
    world().CancelInvokes(*this);
}
bool Component::IsInvoking() const {
    return world().HasInvokes(*this);
}

} // namespace engine
