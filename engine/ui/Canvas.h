#pragma once
/// The root of a UI tree drawn over the screen. Its RectTransform covers the whole screen; its
/// CanvasScaler (if any) sets the scale of canvas units. A canvas below another canvas is part
/// of that canvas's tree (drawn in its order, scaled by its scaler).
///
/// The UI system lays a root canvas out and rebuilds its draw list only when something in its
/// tree changed: a setter of a UI component, an object switched on or off, a child added or
/// removed, a Transform scale, the screen size.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiDrawList.h"

#include <vector>

namespace engine {

class RectTransform;
class Graphic;
class GameObject;

/// One element as the last layout left it, in paint order.
struct UiNode {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr; ///< null for an element that draws nothing
    float alpha = 1;            ///< product of the canvas groups above and on it
    bool interactable = true;
    bool blocksRaycasts = true;
    bool raycastable = false; ///< under a canvas with a GraphicRaycaster
    float scaleX = 1, scaleY = 1;
    float drawScale = 1; ///< the scale of the element and its ancestors (y), which sizes glyphs
    Quaternion localRotation; ///< as laid out, to notice a turn
};

class Canvas final : public Component {
public:
    /// Higher orders draw later and take the pointer first.
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);

    /// Canvas units to screen pixels from the last layout.
    float scaleFactor() const { return _scaleFactor; }
    /// True for a canvas with no canvas above it.
    bool isRootCanvas() const;
    /// The picture of this canvas after the last build (empty for a nested canvas).
    const UiDrawList& drawList() const { return _drawList; }
    /// The elements after the last layout, in paint order.
    const std::vector<UiNode>& nodes() const { return _nodes; }
    /// How many times this canvas has been laid out (a layout runs only after a change).
    uint64_t layoutCount() const { return _layoutCount; }

    /// Lays the tree out if anything changed since the last layout; true if it did.
    bool UpdateLayout(Vector2 screenSize);
    /// Rebuilds the draw list if the layout changed since the last build.
    void UpdateDrawList();
    /// The topmost element whose graphic takes hits at `screen` (pixels), or null.
    GameObject* Raycast(Vector2 screen) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Changed(Vector2 screenSize) const;
    void Turn(size_t firstQuad, size_t firstText, float rotation, Vector2 offset);
    bool ChangedBelow(const RectTransform& rt, size_t& index) const;
    void LayoutNode(RectTransform& rt, Rect parentRect, Vector2 offset, Vector2 scale, float rotation,
                    Vector2 rotationOffset, float alpha, bool interactable, bool blocks, bool raycastable,
                    bool isRoot);

    int _sortingOrder = 0;
    float _scaleFactor = 1;
    Vector2 _laidOutScreen{-1, -1};
    float _laidOutScale = 0;
    std::vector<UiNode> _nodes;
    UiDrawList _drawList;
    bool _drawDirty = true;
    uint64_t _layoutCount = 0;
};

} // namespace engine
