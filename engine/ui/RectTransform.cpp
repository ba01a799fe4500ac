/*
 * Holds a UI element's anchors, pivot, position and size and converts between them and screen
 * space. Setters store a changed value and raise the dirty flag but do not recompute the screen
 * rect, so reading or setting the screen position works from the last layout's results. The corner
 * offsets are not stored: they are worked out from size and position and written back through
 * them.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void RectTransform::SetAnchorMin(Vector2 v) {
    if (_anchorMin == v) return;
    _anchorMin = v;
    _dirty = true;
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (_anchorMax == v) return;
    _anchorMax = v;
    _dirty = true;
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}
void RectTransform::SetPivot(Vector2 v) {
    if (_pivot == v) return;
    _pivot = v;
    _dirty = true;
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (_anchoredPosition == v) return;
    _anchoredPosition = v;
    _dirty = true;
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (_sizeDelta == v) return;
    _sizeDelta = v;
    _dirty = true;
}
void RectTransform::StretchToParent() {
    SetAnchors({0, 0}, {1, 1});
    SetPivot({0.5f, 0.5f});
    SetAnchoredPosition({});
    SetSizeDelta({});
}

// The offsets are another view of position and size: corner minus anchor corner.
Vector2 RectTransform::offsetMin() const {
    return {_anchoredPosition.x - _sizeDelta.x * _pivot.x, _anchoredPosition.y - _sizeDelta.y * _pivot.y};
}
Vector2 RectTransform::offsetMax() const {
    return {_anchoredPosition.x + _sizeDelta.x * (1 - _pivot.x),
            _anchoredPosition.y + _sizeDelta.y * (1 - _pivot.y)};
}
// Moves the lower-left corner and keeps the upper-right one. offsetMax is read before the size
// changes, and the size is set before the position, which uses the new size. With pivot 0.5,
// position 0 and size 100 the corners are -50 and 50; setting -30 gives size 80 and position 10,
// so the upper corner stays at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 max = offsetMax();
    SetSizeDelta(max - v);
    SetAnchoredPosition({v.x + _sizeDelta.x * _pivot.x, v.y + _sizeDelta.y * _pivot.y});
}
// The mirror case: the lower-left corner is read first and stays fixed, with the same order of
// steps.
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 min = offsetMin();
    SetSizeDelta(v - min);
    SetAnchoredPosition({min.x + _sizeDelta.x * _pivot.x, min.y + _sizeDelta.y * _pivot.y});
}

Vector2 RectTransform::position() const {
    return {_screenRect.x + _screenRect.width * _pivot.x, _screenRect.y + _screenRect.height * _pivot.y};
}

void RectTransform::SetPosition(Vector2 screen) {
    // The pivot is the fixed point of the element's own scale, so only the parent's mapping
    // stands between the screen point and the layout point.
    const float kx = _parentScale.x != 0 ? _parentScale.x : 1.0f;
    const float ky = _parentScale.y != 0 ? _parentScale.y : 1.0f;
    // Undoes screen = layout * scale + offset. A parent scale of zero has no inverse and is
    // treated as 1.
    const Vector2 layout{(screen.x - _parentOffset.x) / kx, (screen.y - _parentOffset.y) / ky};
    const float s = _canvasScale > 0 ? _canvasScale : 1.0f;
    // The inverse of the pivot step in ComputeRect: layout point 300, anchor reference 100 and
    // scale 2 give an anchored position of 100.
    SetAnchoredPosition((layout - _anchorReference) / s);
}

// Example on one axis: parent 0 to 800, anchors and pivot 0.5, size 100, position 20, scale 2. The
// anchor span is empty at 400, the width is 200, the pivot lands on 440 and the rect starts at
// 340.
Rect RectTransform::ComputeRect(Rect parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                Vector2 anchoredPosition, Vector2 sizeDelta, float scale) {
    const float ax0 = parent.x + parent.width * anchorMin.x, ay0 = parent.y + parent.height * anchorMin.y;
    const float ax1 = parent.x + parent.width * anchorMax.x, ay1 = parent.y + parent.height * anchorMax.y;
    // With anchors at 0 and 1 a negative size delta insets the element: -20 in a parent 800 wide
    // gives 780 at scale 1.
    const float w = (ax1 - ax0) + sizeDelta.x * scale;
    const float h = (ay1 - ay0) + sizeDelta.y * scale;
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * scale;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y * scale;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

void RectTransform::Awake() {
    // Parts added before this rect find it here; parts added later register themselves.
    if (!_graphic) _graphic = GetComponent<Graphic>();
    if (!_group) _group = GetComponent<CanvasGroup>();
    if (!_canvas) _canvas = GetComponent<Canvas>();
}

void RectTransform::OnEnable() {
    _dirty = true;
}
void RectTransform::OnDisable() {
    _dirty = true;
}

} // namespace engine
