#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string n, int sceneHandle)
    : name(std::move(n)), _world(&world), _transform(*this), _sceneHandle(sceneHandle) {}

GameObject::~GameObject() = default;

Scene& GameObject::scene() const {
    return _world->FindScene(_sceneHandle)->scene;
}

bool GameObject::activeInHierarchy() const {
    if (!_activeSelf) return false;
    if (_transform._parent) return _transform._parent->gameObject().activeInHierarchy();
    return _world->SceneActivated(_sceneHandle);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    _world->RefreshActivation(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Set before registration and Awake, as both may need the component's object and world.
    ref._gameObject = this;
    _components.push_back(std::move(c));
    _world->RegisterComponent(ref);
    if (_hierarchyActive && activeInHierarchy()) {
        ref._awoken = true;
        ref.Awake();
        // Awake may have disabled the component, deactivated the object, asked for destruction or
        // already triggered OnEnable through SetEnabled, so everything is checked again.
        if (ref._enabled && !ref._enabledCalled && !ref._destroyRequested && activeInHierarchy()) {
            ref._enabledCalled = true;
            ref.OnEnable();
        }
    }
}

void GameObject::OnParentChanged(bool wasActive) {
    // Moving between scenes follows the new root's scene.
    if (Transform* p = _transform._parent) SetSceneOfTree(p->gameObject()._sceneHandle);
    (void)wasActive;
    _world->RefreshActivation(*this);
}

// Recursive, as deep as the hierarchy: a creature landing on a platform is re-parented in a
// physics step, which must not reach the heap.
void GameObject::SetSceneOfTree(int scene) {
    _sceneHandle = scene;
    for (Transform* c : _transform._children)
        c->gameObject().SetSceneOfTree(scene);
}

} // namespace engine
