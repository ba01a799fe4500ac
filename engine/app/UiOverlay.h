#pragma once
/// Draws the world's canvases on the render system's screen overlay, after the 3D scene.
#include "engine/render/Overlay.h"

namespace engine {

class World;

class UiOverlay final : public OverlaySource {
public:
    /// `world` must outlive the overlay; register it with RenderSystem::AddOverlaySource.
    explicit UiOverlay(World& world) : _world(world) {}
    void BuildOverlay(OverlayList& list, int screenWidth, int screenHeight) override;

private:
    World& _world;
};

} // namespace engine
