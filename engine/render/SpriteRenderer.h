#pragma once
/// Draws a sprite as a quad in the object's local XY plane (facing -Z), tinted by `color`.
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer final : public Renderer {
public:
    SpriteRenderer();
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    /// Turn to face the camera instead of following the transform's rotation.
    bool billboard = false;
    /// Turn only about the sprite's own up axis to show the camera its face: an arrow lying
    /// along that axis keeps its width from any view, even a low one.
    bool billboardAboutUp = false;
};

} // namespace engine
