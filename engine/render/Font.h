#pragma once
/// A TrueType font baked into a texture of glyphs (Latin-1), for 3D labels and the UI.
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Font {
public:
    /// DejaVu Sans Bold, the game's font.
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// Bakes the font at `pixelHeight`; null with a logged error when the file is missing or bad.
    static std::shared_ptr<Font> Load(const std::string& path, float pixelHeight = 64.0f);
    /// The default font, baked once; null if it cannot be read.
    static std::shared_ptr<Font> Default();

    /// Placement of one glyph, pixels at the baked size relative to the pen (y up) and its
    /// texture rectangle (0..1, v up).
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };

    /// The glyph of a code point, or that of '?' when the font has none.
    const Glyph& GetGlyph(char32_t codePoint) const;
    /// Width and height (one line per '\n') in pixels at the baked size.
    Vector2 MeasureText(std::string_view utf8) const;
    float pixelHeight() const { return _pixelHeight; }
    float ascent() const { return _ascent; }
    float lineHeight() const { return _lineHeight; }
    /// The glyphs' coverage in alpha; green and blue white; red white inside a glyph and one
    /// level darker per `kDistanceSteps`-th of a pixel outside it, so an outline of any width up
    /// to `kMaxOutline` is one lookup (plain sampling sees white glyphs).
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }

    /// The widest outline the atlas keeps round each glyph, pixels at the baked size.
    static constexpr float kMaxOutline = 10.0f;
    /// Levels of the red channel per pixel of distance outside a glyph.
    static constexpr float kDistanceSteps = 8.0f;
    /// `glyph` grown by an outline `pixels` wide (at the baked size, at most `kMaxOutline`) on
    /// every side, placement and texture rectangle alike.
    Glyph WithOutline(const Glyph& glyph, float pixels) const;

    /// Decodes the next UTF-8 code point at `i`, advancing it (U+FFFD on bad input).
    static char32_t NextCodePoint(std::string_view s, size_t& i);

private:
    static constexpr int kFirst = 32, kCount = 224; // U+0020..U+00FF
    std::array<Glyph, kCount> _glyphs{};
    std::shared_ptr<Texture2D> _texture;
    float _pixelHeight = 0, _ascent = 0, _lineHeight = 0;
};

} // namespace engine
