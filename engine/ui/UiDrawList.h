#pragma once
/// The plain-data picture of one canvas that the renderer consumes: textured, tinted quads in
/// paint order (images and the glyphs of every label) and a record of each text label.
///
/// Rebuilt by the UI only when something on its canvas changed; the vectors keep their capacity
/// between builds, so a rebuild after warm-up allocates nothing. Screen pixels, origin at the
/// bottom-left, y up. Valid until the next build of the same canvas.
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/TextAnchor.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Texture2D;
class Font;

/// One quad: `rect` turned by `rotation` about `origin`. `uv` is the texture rectangle (0..1,
/// v up); `texture` null means plain colour (the renderer's white texture). The texture is
/// owned by the sprite or font the element holds.
struct UiQuad {
    Rect rect;
    Rect uv{0, 0, 1, 1};
    Color color = Color::white();
    const Texture2D* texture = nullptr;
    float rotation = 0; ///< radians, counter-clockwise; 0 for an upright quad
    Vector2 origin;     ///< screen point the quad turns about
    /// A glyph of outlined text: `texture` is a font atlas whose baked outline ring is drawn
    /// `outlineWidth` pixels wide (at the font's baked size) in `outlineColor`; 0 wide, the glyph
    /// alone.
    bool outlinedGlyph = false;
    Color outlineColor;
    float outlineWidth = 0;
};

/// One text label as laid out: its rect, the size chosen (after best fit) and where its glyph
/// quads are in `UiDrawList::quads`. The text itself (rich-text tags removed) is the
/// `textLength` bytes at `textOffset` of `UiDrawList::chars`.
struct UiTextRun {
    Rect rect;
    float fontSize = 0; ///< pixels, after best fit and canvas scale
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color color = Color::white(); ///< base colour (alpha already multiplied by the groups)
    const Font* font = nullptr;
    uint32_t textOffset = 0, textLength = 0;
    uint32_t firstQuad = 0, quadCount = 0;
    float rotation = 0; ///< as the run's quads
    Vector2 origin;
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    std::vector<UiTextRun> texts;
    std::vector<char> chars;
    /// Counts the builds of this list, so a consumer can tell a new picture from the old one.
    uint64_t version = 0;

    void Clear() {
        quads.clear();
        texts.clear();
        chars.clear();
    }
    std::string_view Text(const UiTextRun& run) const {
        return {chars.data() + run.textOffset, run.textLength};
    }
};

} // namespace engine
