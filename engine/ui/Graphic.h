#pragma once
/// Base of everything a canvas draws (images, text): a colour, whether it takes pointer hits,
/// and the quads it adds to the canvas's draw list. Needs a RectTransform on its object.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/UiDrawList.h"

#include <vector>

namespace engine {

class RectTransform;

/// What a graphic needs to know to draw itself: its screen rect, the alpha of the canvas
/// groups above it and the canvas's scale (canvas units to pixels).
struct GraphicContext {
    Rect rect;
    float alpha = 1;
    float canvasScale = 1;
    float elementScale = 1; ///< the element's own scale times its ancestors'
    constexpr bool operator==(const GraphicContext&) const = default;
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
    /// Populate, or a copy of what it gave last time when neither the graphic nor its context
    /// changed since (so a canvas rebuilt for one changed label redraws only that label).
    void Emit(UiDrawList& list, const GraphicContext& context);

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Marks the canvas for a new layout and draw list.
    void SetDirty();
    Color _color = Color::white();
    bool _raycastTarget = true;

private:
    // The last output, relative to the list it went into (runs' offsets start at 0).
    UiDrawList _cache;
    GraphicContext _cacheContext;
    bool _cacheValid = false;
};

} // namespace engine
