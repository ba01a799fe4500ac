#pragma once
/// A scene object: name, tag, layer, active flag, a transform and components.
///
/// Created through World::CreateObject and owned by the world; destroyed (deferred to the end of
/// the frame) with World::Destroy. Hold a `Ref<GameObject>` across frames, never a raw pointer.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class World;

class GameObject final : public Object {
public:
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0; ///< 0..31

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    World& world() const { return *_world; }
    Scene& scene() const;

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    /// Activates or deactivates the object; Awake/OnEnable/OnDisable run at once for it and
    /// for every descendant whose state in the hierarchy changes.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isDestroyRequested() const { return _destroyRequested; }

    /// Adds a component constructed from `args`. If the object is active, its Awake and
    /// OnEnable run before this returns: configure under an inactive parent when fields must
    /// be set first.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : _components)
            if (!c->_destroyRequested)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (!c->_destroyRequested)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// Searches this object, then its descendants depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (T* t = GetComponent<T>()) return t;
        for (Transform* c : _transform.children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy()) GetComponents(out);
        for (Transform* c : _transform.children())
            c->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(World& world, std::string name, int sceneHandle);
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged(bool wasActiveInHierarchy);
    /// Puts this object and every descendant in `scene`.
    void SetSceneOfTree(int scene);

    World* _world;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    int _sceneHandle;
    bool _activeSelf = true;
    bool _destroyRequested = false;
    bool _hierarchyActive = false; ///< cached activeInHierarchy as last propagated
};

template <class T> T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

} // namespace engine
