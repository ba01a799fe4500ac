#pragma once
/// Lets the pointer hit the graphics of the canvas on the same object (and of canvases nested
/// in it that have no raycaster of their own). A canvas without one is drawn but never hit.
#include "engine/core/Component.h"

namespace engine {

class GraphicRaycaster final : public Component {
public:
    void OnEnable() override { Mark(); }
    void OnDisable() override { Mark(); }

private:
    void Mark();
};

} // namespace engine
