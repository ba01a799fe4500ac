/*
 * Keeps one number inside a range and mirrors it into the anchors of two optional rects. Value
 * setters and pointer events alike end in Set, which filters, clamps and rounds the number, moves
 * the rects and then tells the listeners. Direction changes only the axis and the end that counts
 * as zero, so it redraws without touching the value.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::SetRange(float min, float max) {
    if (max < min) std::swap(min, max);
    _min = min;
    _max = max;
    Set(_value, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
}
void Slider::SetDirection(Direction direction) {
    _direction = direction;
    UpdateVisuals();
}
void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::normalizedValue() const {
    // An empty range reads as 0 instead of dividing by zero.
    return _max > _min ? (_value - _min) / (_max - _min) : 0.0f;
}
void Slider::SetNormalizedValue(float t) {
    SetValue(_min + (_max - _min) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::Set(float value, bool notify) {
    // NaN must stop here: it would pass through the clamp and never compare equal to the stored
    // value.
    if (!std::isfinite(value)) return;
    value = std::clamp(value, _min, _max);
    if (_wholeNumbers) value = std::round(value);
    if (value == _value) {
        // Rects assigned since the last call still get placed, though no event is sent.
        UpdateVisuals();
        return;
    }
    _value = value;
    UpdateVisuals();
    // Listeners run last, so one that reads the slider or sets it again finds the new value
    // already in place.
    if (notify) onValueChanged.Invoke(_value);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical = _direction == Direction::BottomToTop || _direction == Direction::TopToBottom;
    const bool reversed = _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 min = fill->anchorMin(), max = fill->anchorMax();
        float& lo = axis ? min.y : min.x;
        float& hi = axis ? max.y : max.x;
        // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed; the other axis is
        // written back as it was read.
        lo = reversed ? 1 - t : 0;
        hi = reversed ? 1 : t;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 min = handle->anchorMin(), max = handle->anchorMax();
        const float at = reversed ? 1 - t : t;
        (axis ? min.y : min.x) = at;
        (axis ? max.y : max.x) = at;
        handle->SetAnchors(min, max);
    }
}

void Slider::FollowPointer(const PointerEventData& e) {
    if (!interactable) return;
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->screenRect();
    const bool vertical = _direction == Direction::BottomToTop || _direction == Direction::TopToBottom;
    const bool reversed = _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
    const float length = vertical ? r.height : r.width;
    if (length <= 0) return;
    float t = vertical ? (e.position.y - r.y) / length : (e.position.x - r.x) / length;
    // A pointer dragged past an end holds the value at that end. On a rect 200 wide at x 100, a
    // pointer at 150 gives 0.25, or 0.75 when reversed.
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    FollowPointer(e);
}
void Slider::OnDrag(const PointerEventData& e) {
    FollowPointer(e);
}

} // namespace engine
