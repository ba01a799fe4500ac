#pragma once
/// Text drawn in the 3D scene at the object's position (a creature's name above it).
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

#include <string>

namespace engine {

class TextLabel final : public Renderer {
public:
    TextLabel();
    std::string text;
    /// Null uses Font::Default().
    std::shared_ptr<Font> font;
    float size = 0.4f; ///< height of a line, metres
    Color color = Color::white();
    Color outlineColor{0.1f, 0.1f, 0.2f, 1.0f};
    float outlineWidth = 0.06f; ///< fraction of `size`; 0 for none
    /// Turn to face the camera (else lie in the object's XY plane).
    bool faceCamera = true;
    /// Drawn over the scene, after everything else, never hidden behind it (a level's sign
    /// floating above the course, which near walls would otherwise cut).
    bool onTop = false;
};

} // namespace engine
