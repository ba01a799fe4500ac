#pragma once
/// A sprite (or a plain colour when it has none) drawn in the element's rect: stretched,
/// nine-sliced (corners kept, edges and centre stretched) or filled (cut to `fillAmount` of
/// the rect, for progress bars).
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

struct Sprite;

/// Widths of the parts of a sprite that a sliced image does not stretch, sprite pixels.
struct UiBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const UiBorder&) const = default;
};

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical };

    /// Shared with the atlas that made it; null draws the plain colour.
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    /// Tiled is drawn as Simple.
    Type type() const { return _type; }
    void SetType(Type type);
    /// The unstretched border of a Sliced image; one sprite pixel is one canvas unit.
    UiBorder sliceBorder() const { return _border; }
    void SetSliceBorder(UiBorder border);
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    /// 0 fills from the left (bottom), 1 from the right (top).
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);
    /// 0..1 of a Filled image shown.
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    /// Keep the sprite's aspect ratio inside the rect (Simple and Filled).
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve);

    void Populate(UiDrawList& list, const GraphicContext& context) override;

private:
    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    UiBorder _border;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1;
    bool _preserveAspect = false;
};

} // namespace engine
