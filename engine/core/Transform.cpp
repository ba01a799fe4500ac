/*
 * Keeps a tree of local poses and derives world poses from it. Setters write the local fields and
 * call MarkChanged, which drops the cached world values of the whole subtree; the rotation and
 * matrix getters refill their own cache on the next read by walking up the parent chain. World
 * setters first convert into the parent's space, so the local fields stay the only source of
 * truth. Parent and child links are plain pointers, and a child's place in its parent's vector is
 * its sibling index.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

void Transform::MarkChanged() {
    hasChanged = true;
    ++_changes;
    _known = 0;
    // Recurses even where a child's cache is already empty, since its flag and counter must record
    // this move too.
    for (Transform* c : _children)
        c->MarkChanged();
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    MarkChanged();
}
void Transform::SetLocalRotation(Quaternion q) {
    _localRotation = q.normalized();
    MarkChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkChanged();
}

Vector3 Transform::position() const {
    if (!_parent) return _localPosition;
    return _parent->TransformPoint(_localPosition);
}

Quaternion Transform::rotation() const {
    if (_known & kRotationKnown) return _worldRotation;
    Quaternion q = _localRotation;
    // Parents multiply from the left: with root A, middle B and this C the result is A * (B * C).
    for (Transform* p = _parent; p; p = p->_parent)
        q = p->_localRotation * q;
    _worldRotation = q;
    _known |= kRotationKnown;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = _localScale;
    for (Transform* p = _parent; p; p = p->_parent)
        s = Vector3::Scale(p->_localScale, s);
    return s;
}

void Transform::SetPosition(Vector3 p) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    MarkChanged();
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the local part is inverse(parent) * world.
    _localRotation = (_parent ? Quaternion::Inverse(_parent->rotation()) * q : q).normalized();
    MarkChanged();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // One change, so the subtree is marked once.
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    _localRotation = (_parent ? Quaternion::Inverse(_parent->rotation()) * q : q).normalized();
    MarkChanged();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    if (_known & kMatrixKnown) return _worldMatrix;
    Matrix4x4 m = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    for (Transform* p = _parent; p; p = p->_parent)
        m = Matrix4x4::TRS(p->_localPosition, p->_localRotation, p->_localScale) * m;
    _worldMatrix = m;
    _known |= kMatrixKnown;
    return m;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    if (_known & kInverseKnown) return _worldInverse;
    _worldInverse = localToWorldMatrix().inverse();
    _known |= kInverseKnown;
    return _worldInverse;
}

void Transform::Rotate(Vector3 euler, bool worldSpace) {
    Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(_localRotation * q);
}

void Transform::Translate(Vector3 d, bool worldSpace) {
    SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 dir = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return; // would make a cycle
    // Read before relinking, because these getters walk the old parent chain.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    const bool wasActive = _gameObject->activeInHierarchy();
    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (worldPositionStays) {
        // Only the new parent's caches are read here, so this transform's own stale ones can wait
        // for MarkChanged below.
        _localPosition = _parent ? _parent->InverseTransformPoint(wp) : wp;
        _localRotation = (_parent ? Quaternion::Inverse(_parent->rotation()) * wr : wr).normalized();
        Vector3 ps = _parent ? _parent->lossyScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent is 0
        // keeps the world value instead of dividing by zero.
        _localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    MarkChanged();
    _gameObject->OnParentChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& c = _parent->_children;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& c = _parent->_children;
    std::erase(c, this);
    // Clamped after the removal: of three siblings two remain, so the highest index is 2, the end.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

// An empty path returns this transform. Each step takes the first child with the name and never
// backtracks, so a later sibling of the same name is not searched.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->_children)
            if (c->_gameObject->name == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

} // namespace engine
