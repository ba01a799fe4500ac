#pragma once
/// Base of everything a canvas draws (images, text): a colour, whether it takes pointer hits,
/// and the quads it adds to the canvas's draw list. Needs a RectTransform on its object.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

struct UiDrawList;
class RectTransform;

/// What a graphic needs to know to draw itself: its screen rect, the alpha of the canvas
/// groups above it and the canvas's scale (canvas units to pixels).
struct GraphicContext {
    Rect rect;
    float alpha = 1;
    float canvasScale = 1;
};

class Graphic : public Component {
public:
    Color color() const { return _color; }
    void SetColor(Color color);
    /// Whether the raycaster can hit this graphic (a full-screen input surface keeps it on with
    /// a clear colour).
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target);

    RectTransform* rectTransform() const;
    /// Appends this graphic's quads (and text runs) to `list`.
    virtual void Populate(UiDrawList& list, const GraphicContext& context) = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Marks the canvas for a new layout and draw list.
    void SetDirty();
    Color _color = Color::white();
    bool _raycastTarget = true;
};

} // namespace engine
