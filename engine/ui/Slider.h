#pragma once
/// A value between `minValue` and `maxValue` shown by a fill rect (its anchors follow the
/// value) and an optional handle; pressing or dragging on the slider sets the value from the
/// pointer's place along it. A progress bar is a slider with `interactable` false.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    bool interactable = true;
    /// The rect stretched from the start to the value (anchors rewritten), or empty.
    Ref<RectTransform> fillRect;
    /// The rect whose anchors are placed at the value, or empty.
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float minValue() const { return _min; }
    float maxValue() const { return _max; }
    void SetRange(float min, float max);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);
    Direction direction() const { return _direction; }
    void SetDirection(Direction direction);
    float value() const { return _value; }
    /// Clamped to the range (rounded with whole numbers); calls onValueChanged if it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// The value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void Awake() override { UpdateVisuals(); }
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void FollowPointer(const PointerEventData& eventData);
    float _min = 0, _max = 1, _value = 0;
    bool _wholeNumbers = false;
    Direction _direction = Direction::LeftToRight;
};

} // namespace engine
