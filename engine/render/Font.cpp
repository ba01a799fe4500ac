/*
 * Turns a TrueType file into one glyph texture plus a table of glyph placements, and decodes and
 * measures UTF-8 text against that table. Load does all the baking up front and converts
 * stb_truetype's y-down coordinates to y-up ones. Text code then walks a string with NextCodePoint
 * and passes each code point to GetGlyph, handling line breaks itself.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stb/stb_truetype.h>
#include <vector>

namespace engine {

std::shared_ptr<Font> Font::Load(const std::string& path, float pixelHeight) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Font: cannot open \"" + path + "\"");
        return nullptr;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The empty test comes first because finding the font offset already reads the file's bytes.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        Log::Error("Font: \"" + path + "\" is not a TrueType font");
        return nullptr;
    }
    const int size = pixelHeight > 48 ? 1024 : 512;
    std::vector<unsigned char> alpha(static_cast<size_t>(size) * size);
    std::vector<stbtt_bakedchar> baked(kCount);
    // A result of zero or less means that not every glyph fitted, which is only a warning. Entries
    // that were not baked stay zeroed, so they have no width and no advance.
    if (stbtt_BakeFontBitmap(ttf.data(), 0, pixelHeight, alpha.data(), size, size, kFirst, kCount,
                             baked.data()) <= 0)
        Log::Warning("Font: \"" + path + "\" did not fit its glyph texture; some glyphs are missing");

    auto font = std::make_shared<Font>();
    font->_pixelHeight = pixelHeight;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    font->_ascent = ascent * scale;
    // The descent is negative in stb_truetype, so subtracting it adds the depth below the
    // baseline. The scale makes ascent minus descent equal pixelHeight, leaving the line height at
    // pixelHeight plus the scaled gap.
    font->_lineHeight = (ascent - descent + gap) * scale;
    // Texture rows run bottom to top; the baked bitmap runs top to bottom.
    font->_texture = std::make_shared<Texture2D>(size, size, Color(1, 1, 1, 0));
    auto& px = font->_texture->pixels();
    // Only the fourth channel is written; red, green and blue stay white so that a vertex colour
    // can tint the glyph.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            px[(static_cast<size_t>(size - 1 - y) * size + x) * 4 + 3] =
                alpha[static_cast<size_t>(y) * size + x];
    font->_texture->name = path;
    for (int i = 0; i < kCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        Glyph& g = font->_glyphs[i];
        g.x0 = b.xoff;
        g.x1 = b.xoff + (b.x1 - b.x0);
        // yoff runs downwards from the baseline and is negative above it. With yoff -40 and a box
        // 50 pixels high, y1 is 40 and y0 is -10, a glyph reaching 10 pixels below the baseline.
        g.y1 = -b.yoff;                 // top, y up from the baseline
        g.y0 = -b.yoff - (b.y1 - b.y0); // bottom
        g.u0 = b.x0 / static_cast<float>(size);
        g.u1 = b.x1 / static_cast<float>(size);
        g.v1 = 1.0f - b.y0 / static_cast<float>(size);
        g.v0 = 1.0f - b.y1 / static_cast<float>(size);
        g.advance = b.xadvance;
    }
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // The result of the first call is kept even when it is null, so a failed load is not tried
    // again.
    static std::shared_ptr<Font> font = Load(kDefaultPath, 64.0f);
    return font;
}

const Font::Glyph& Font::GetGlyph(char32_t cp) const {
    // The table starts at U+0020: 'A' (65) is entry 33, while U+20AC lies outside and gets the '?'
    // entry.
    if (cp >= static_cast<char32_t>(kFirst) && cp < static_cast<char32_t>(kFirst + kCount))
        return _glyphs[cp - kFirst];
    return _glyphs['?' - kFirst];
}

// Needs i < s.size(). Each call moves i forward by at least one byte, even on bad input, so loops
// over a string end.
char32_t Font::NextCodePoint(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // A stray continuation byte or a sequence cut off by the end of the string consumes one byte
    // only.
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1 and the mask 0x1F,
    // leaving 3; the loop then gives (3 << 6) | 0x29 = 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Stops on the offending byte without consuming it, since it may start a valid
            // character.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

Vector2 Font::MeasureText(std::string_view utf8) const {
    float width = 0, line = 0;
    // A trailing line break counts as a further line: "a\n" is two lines high, and an empty string
    // has no height.
    int lines = utf8.empty() ? 0 : 1;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp == U'\n') {
            width = std::max(width, line);
            line = 0;
            ++lines;
            continue;
        }
        line += GetGlyph(cp).advance;
    }
    return {std::max(width, line), lines * _lineHeight};
}

} // namespace engine
