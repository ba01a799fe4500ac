#pragma once
/// Moves the top and/or bottom edge of a container (its anchors' y, fractions of the parent,
/// which is the full screen for these containers) clear of the screen's notches, by the pixels
/// the application manager measured outside the safe area. The edges are recorded at creation
/// and the shift is applied each time the container is enabled, always from those records, so
/// enabling it again never shifts twice. A full-screen safe frame carries two: one moving its
/// top edge by the top notch, one its bottom edge by the bottom notch.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <cstdint>

namespace engine {
class RectTransform;
}

namespace Pobbin::Game::UI {

class ContainerFixRatio : public engine::Component {
public:
    /// Which notch the edges dodge.
    enum class AnchorType : int32_t {
        Top = 0,    ///< edges move down by the top notch
        Bottom = 1, ///< edges move up by the bottom notch
    };

    bool changeTop = false;
    bool changeBottom = false;
    AnchorType anchorType = AnchorType::Top;

    void Awake() override;
    void OnEnable() override;

private:
    engine::Ref<engine::RectTransform> _container;
    float _topAbsolute = 0;    ///< authored top edge, screen pixels from the bottom
    float _bottomAbsolute = 0; ///< authored bottom edge, screen pixels from the bottom
};

} // namespace Pobbin::Game::UI
