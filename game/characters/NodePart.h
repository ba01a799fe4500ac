#pragma once
/// A reference to a component on a named node of the same template ("Model/Body"), looked up
/// when first used, so the node's components may be added after the reference is set (parts
/// built when their node wakes). Reads as null while the node or the component is missing.
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace Pobbin::Game {

template <class C> class NodePart {
public:
    NodePart() = default;
    NodePart(C* component) : _part(component), _node(component ? &component->gameObject() : nullptr) {}
    NodePart(C& component) : NodePart(&component) {}

    /// The component, or null.
    C* Get() const {
        if (C* c = _part.Get()) return c;
        engine::GameObject* node = _node.Get();
        if (!node) return nullptr;
        C* c = node->GetComponent<C>();
        _part = c;
        return c;
    }
    C* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// The node the part lives on, or null.
    engine::GameObject* node() const { return _node.Get(); }
    void SetNode(engine::GameObject* node) {
        _node = node;
        _part = nullptr;
    }

private:
    mutable engine::Ref<C> _part;
    engine::Ref<engine::GameObject> _node;
};

} // namespace Pobbin::Game

namespace engine::registry_detail {
/// Templates name a part by its node's path.
template <class C> struct FieldTraits<Pobbin::Game::NodePart<C>> {
    static constexpr FieldKind kind = FieldKind::Node;
    static void Set(Pobbin::Game::NodePart<C>& m, const FieldValue& v) {
        m.SetNode(v.nodes.empty() ? nullptr : v.nodes[0]);
    }
};
} // namespace engine::registry_detail
