#pragma once
/// The rectangle of a UI element: anchors in its parent's rect, a pivot, an offset and a size.
///
/// Anchors are fractions of the parent's rect (0..1, origin bottom-left). With both anchors at
/// one point the element has a fixed size `sizeDelta` and sits `anchoredPosition` from that
/// point; with anchors apart it stretches, and `sizeDelta` is how much larger than the anchor
/// span it is. `anchoredPosition` and `sizeDelta` are canvas units (reference pixels, scaled by
/// the canvas scaler). The object's Transform local scale scales the element about its pivot.
///
/// The screen rect is computed by the UI system when something changed (setters mark the
/// element dirty) and is valid after the frame's layout or `UiSystem::UpdateLayout`.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;

class RectTransform final : public Component {
public:
    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    /// Anchors at the parent's corners and no offsets: the element covers its parent.
    void StretchToParent();
    /// Offsets of the lower-left / upper-right corner from their anchors, canvas units.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    /// The element's rect in screen pixels (origin bottom-left, y up) after the last layout,
    /// including the local scale of it and its ancestors.
    Rect screenRect() const { return _screenRect; }
    /// The pivot in screen pixels after the last layout.
    Vector2 position() const;
    /// Moves the element so its pivot lands on `screen` (pixels), keeping its anchors.
    void SetPosition(Vector2 screen);
    /// Canvas units to screen pixels for this element, from the last layout.
    float canvasScale() const { return _canvasScale; }
    /// The turn about the screen's normal with which the element is drawn (its Transform's and
    /// its ancestors' rotations about Z), radians counter-clockwise. The screen rect and the
    /// pointer hits ignore it.
    float drawRotation() const { return _rotation; }

    /// The rect of an element in a parent rect, before any local scale: the layout rule.
    /// `scale` turns canvas units into the parent's units.
    static Rect ComputeRect(Rect parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                            Vector2 anchoredPosition, Vector2 sizeDelta, float scale);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Marks the element for a new layout (called by every UI component on a change).
    void SetDirty() { _dirty = true; }

private:
    friend class Canvas;
    friend class Graphic;
    friend class CanvasGroup;

    Vector2 _anchorMin{0.5f, 0.5f}, _anchorMax{0.5f, 0.5f}, _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{}, _sizeDelta{100, 100};
    bool _dirty = true;

    // Attached parts, found once and kept up to date by the parts themselves.
    Ref<Graphic> _graphic;
    Ref<CanvasGroup> _group;
    Ref<Canvas> _canvas;

    // Results of the last layout.
    Rect _screenRect;
    Vector2 _parentOffset{}, _parentScale{1, 1}; ///< parent layout space -> screen
    Vector2 _anchorReference{};                  ///< the anchors' pivot point, parent layout space
    float _canvasScale = 1;
    float _rotation = 0;       ///< radians, this element's and its ancestors' Z turns together
    Vector2 _rotationOffset{}; ///< drawn point = turn(_rotation) * laid-out point + this
};

} // namespace engine
