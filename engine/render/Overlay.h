#pragma once
/// Screen-space drawing after the 3D scene: the UI layer's images and text.
///
/// Positions are pixels with the origin at the bottom-left and y up (the camera's screen
/// convention). An OverlaySource registered with the RenderSystem fills an OverlayList every
/// frame, in the order it should be drawn (later on top); the list keeps its capacity, so a
/// steady UI allocates nothing per frame.
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Font;
class Texture2D;
struct Sprite;

/// How an overlay quad is turned on screen: `rotation` radians counter-clockwise about `origin`.
struct OverlayTurn {
    float rotation = 0;
    Vector2 origin;
};

class OverlayList {
public:
    /// A textured quad over `screen`; `uv` is the texture rectangle (0..1, v up); null texture: white.
    void AddQuad(Rect screen, const Texture2D* texture, Color color = Color::white(), Rect uv = {0, 0, 1, 1},
                 OverlayTurn turn = {});
    /// A quad of a font atlas (Font::texture()) drawn with its baked outline: `outlineWidth`
    /// pixels at the font's baked size in `outlineColor` (0 wide: the glyph alone, in a batch
    /// that can hold outlined ones).
    void AddOutlinedGlyph(Rect screen, const Texture2D* fontTexture, Color color, Rect uv, Color outlineColor,
                          float outlineWidth, OverlayTurn turn = {});
    /// A sprite stretched over `screen`.
    void AddSprite(Rect screen, const Sprite& sprite, Color color = Color::white());
    /// One line of text per '\n' starting at `topLeft` (the top of the first line), `pixelHeight`
    /// high a line. Returns the width drawn, pixels.
    float AddText(const Font& font, std::string_view utf8, Vector2 topLeft, float pixelHeight,
                  Color color = Color::white());
    void Clear();

    /// Runs of quads sharing one texture, in drawing order.
    struct Batch {
        const Texture2D* texture = nullptr;
        uint32_t firstIndex = 0, indexCount = 0;
        /// Glyphs with their baked outline (AddOutlinedGlyph).
        bool outlinedText = false;
    };
    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }
    const std::vector<Batch>& batches() const { return _batches; }
    size_t quadCount() const { return _indices.size() / 6; }

private:
    void Add(Rect screen, const Texture2D* texture, Color color, Rect uv, bool outlinedText, Vector3 normal,
             Vector3 outlineNormal, OverlayTurn turn);

    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<Batch> _batches;
};

/// Something that draws on the overlay each frame (the UI system).
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    /// Called once per rendered frame, after the scene is built; `list` starts empty.
    virtual void BuildOverlay(OverlayList& list, int screenWidth, int screenHeight) = 0;
};

} // namespace engine
