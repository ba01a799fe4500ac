#pragma once
/// Position, rotation and scale of a scene object relative to its parent.
/// Euler angles are degrees applied Z, then X, then Y; left-handed, Y up, Z forward.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_gameObject; }

    // --- local ---------------------------------------------------------------------------------
    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    // --- world ---------------------------------------------------------------------------------
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    /// World scale, ignoring skew.
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

    /// Rotates by Euler degrees, in local space (default) or world space.
    void Rotate(Vector3 euler, bool worldSpace = false);
    void Translate(Vector3 d, bool worldSpace = false);
    /// Turns the forward axis towards `target`, keeping `up` as the up hint.
    void LookAt(Vector3 target, Vector3 up = Vector3::up());

    // --- hierarchy -----------------------------------------------------------------------------
    Transform* parent() const { return _parent; }
    /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform& GetChild(int index) const { return *_children[index]; }
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    /// Descendant by path of names separated by '/' ("Model/Body"); nullptr if none.
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;

    /// Set whenever this transform or an ancestor moves; readers clear it.
    bool hasChanged = true;
    /// Counts the moves of this transform and its ancestors (wrapping): a reader that noted it
    /// knows the world pose is as it was while it reads the same.
    uint32_t changeCount() const { return _changes; }

private:
    friend class GameObject;
    friend class World;
    void MarkChanged();

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::one();
    uint32_t _changes = 0;
    // The world pose as last worked out, kept until this transform or an ancestor changes
    // (MarkChanged clears the bits): most transforms are read far more often than moved.
    enum : uint8_t { kMatrixKnown = 1, kInverseKnown = 2, kRotationKnown = 4 };
    mutable uint8_t _known = 0;
    mutable Quaternion _worldRotation;
    mutable Matrix4x4 _worldMatrix;
    mutable Matrix4x4 _worldInverse;
};

} // namespace engine
