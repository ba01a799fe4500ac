/*
 * Bakes a TrueType file into a single texture that holds both glyph coverage and the distance to
 * the nearest glyph, then answers glyph lookups and text measurements from the baked numbers.
 * Loading runs in a fixed order: glyph boxes are packed into rows, which settles the texture
 * height, then the glyphs are rasterised, distances are computed over the whole atlas, and
 * placements are recorded. Lookups and measuring only read that result, and measuring steps
 * through UTF-8 one code point at a time.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stb/stb_truetype.h>
#include <vector>

namespace engine {

namespace {

/// Squared distances along one row or column: `f` in (0 inside, `kFar` outside), the lower
/// envelope of parabolas (Felzenszwalb and Huttenlocher) out. `v` and `z` are scratch.
constexpr double kFar = 1e12;
// Each sample q is a parabola of height f[q] centred at q, and d receives the lowest one at each
// position. Samples of 0, kFar, kFar give 0, 1, 4. n must be at least 1, v needs n entries and z
// needs n + 1.
void SquaredDistances1D(const double* f, double* d, int n, int* v, double* z) {
    auto cross = [&](int q, int r) {
        return ((f[q] + static_cast<double>(q) * q) - (f[r] + static_cast<double>(r) * r)) / (2.0 * (q - r));
    };
    int k = 0;
    v[0] = 0;
    // Crossings of values up to kFar stay well inside four times kFar, so this sentinel is never
    // popped and k cannot drop below 0.
    z[0] = -kFar * 4;
    z[1] = kFar * 4;
    for (int q = 1; q < n; ++q) {
        double s = cross(q, v[k]);
        // The newest parabola overtakes the last one before that one's own stretch begins, so the
        // last one is nowhere lowest and is dropped.
        while (s <= z[k]) {
            --k;
            s = cross(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kFar * 4;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        // q only grows, so k moves forward and never back, which keeps the whole pass linear in n.
        while (z[k + 1] < q)
            ++k;
        d[q] = static_cast<double>(q - v[k]) * (q - v[k]) + f[v[k]];
    }
}

/// Distance in pixels from each pixel outside the glyphs of `coverage` (0..255, rows of
/// `width`) to their edge: 0 inside (coverage at least half), about half a pixel less than the
/// distance to the nearest inside pixel's centre elsewhere, and within the edge's own
/// anti-aliased pixels the uncovered part of the pixel.
std::vector<float> DistanceOutside(const std::vector<unsigned char>& coverage, int width, int height) {
    std::vector<double> grid(coverage.size());
    for (size_t i = 0; i < coverage.size(); ++i)
        grid[i] = coverage[i] >= 128 ? 0.0 : kFar;
    const int n = std::max(width, height);
    std::vector<double> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            f[y] = grid[static_cast<size_t>(y) * width + x];
        SquaredDistances1D(f.data(), d.data(), height, v.data(), z.data());
        for (int y = 0; y < height; ++y)
            grid[static_cast<size_t>(y) * width + x] = d[y];
    }
    // The columns now hold squared vertical distances and this pass adds the horizontal part. A
    // pixel 3 across and 4 down from the only inside pixel reads 16 from its column, then 9 + 16 =
    // 25, so 5 pixels before the half-pixel shift.
    for (int y = 0; y < height; ++y) {
        double* row = &grid[static_cast<size_t>(y) * width];
        std::copy(row, row + width, f.begin());
        SquaredDistances1D(f.data(), d.data(), width, v.data(), z.data());
        std::copy(d.begin(), d.begin() + width, row);
    }
    std::vector<float> out(coverage.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        const float c = coverage[i] / 255.0f;
        const float toCentre = static_cast<float>(std::sqrt(grid[i])) - 0.5f;
        // A partly covered pixel takes the smaller estimate: coverage 51 is 0.2, so beside an
        // inside pixel the result is min(0.5, 0.3) = 0.3.
        out[i] = c >= 0.5f ? 0.0f : std::max(0.0f, c > 0 ? std::min(toCentre, 0.5f - c) : toCentre);
    }
    return out;
}

} // namespace

std::shared_ptr<Font> Font::Load(const std::string& path, float pixelHeight) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Font: cannot open \"" + path + "\"");
        return nullptr;
    }
    // stbtt_fontinfo points into this buffer instead of copying it, so the bytes must outlive
    // every stbtt call below.
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        Log::Error("Font: \"" + path + "\" is not a TrueType font");
        return nullptr;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);

    // Each glyph gets a margin as wide as the widest outline (and a pixel for filtering), so a
    // glyph's outline ring reads only its own distances, never a neighbour's.
    const int margin = static_cast<int>(std::ceil(kMaxOutline)) + 1;
    struct Cell {
        int glyph = 0, x0 = 0, y0 = 0, w = 0, h = 0, atX = 0, atY = 0;
    };
    std::array<Cell, kCount> cells{};
    const int width = pixelHeight > 48 ? 1024 : 512;
    int penX = 0, penY = 0, rowHeight = 0;
    for (int i = 0; i < kCount; ++i) {
        Cell& c = cells[i];
        c.glyph = stbtt_FindGlyphIndex(&info, kFirst + i);
        int x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, c.glyph, scale, scale, &c.x0, &c.y0, &x1, &y1);
        c.w = x1 - c.x0;
        c.h = y1 - c.y0;
        const int cw = c.w + 2 * margin, ch = c.h + 2 * margin;
        // Cells fill a row from left to right. When one would cross the right edge, a new row
        // starts below the tallest cell of the current one.
        if (penX + cw > width) {
            penX = 0;
            penY += rowHeight;
            rowHeight = 0;
        }
        c.atX = penX + margin;
        c.atY = penY + margin;
        penX += cw;
        rowHeight = std::max(rowHeight, ch);
    }
    // Doubling from 64 keeps the height a power of two, like the width.
    int height = 64;
    while (height < penY + rowHeight)
        height *= 2;

    std::vector<unsigned char> alpha(static_cast<size_t>(width) * height);
    // Empty boxes, such as that of a space, have nothing to draw but still keep their cell and
    // advance.
    for (const Cell& c : cells)
        if (c.w > 0 && c.h > 0)
            stbtt_MakeGlyphBitmap(&info, &alpha[static_cast<size_t>(c.atY) * width + c.atX], c.w, c.h, width, scale,
                                  scale, c.glyph);
    const std::vector<float> outside = DistanceOutside(alpha, width, height);

    auto font = std::make_shared<Font>();
    font->_pixelHeight = pixelHeight;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->_ascent = ascent * scale;
    // stb gives descent as a negative number below the baseline, so subtracting it adds to the
    // line height.
    font->_lineHeight = (ascent - descent + gap) * scale;
    // Texture rows run bottom to top; the bitmap runs top to bottom.
    font->_texture = std::make_shared<Texture2D>(width, height, Color(1, 1, 1, 0));
    auto& px = font->_texture->pixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t from = static_cast<size_t>(y) * width + x;
            uint8_t* to = &px[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            // Half a pixel outside costs 4 levels and stores 251; the widest outline, 10 pixels,
            // stores 175. The min stops far pixels at 0 instead of wrapping, and the added 0.5
            // rounds to nearest.
            to[0] = static_cast<uint8_t>(255.0f - std::min(outside[from] * kDistanceSteps, 255.0f) + 0.5f);
            to[3] = alpha[from];
        }
    font->_texture->name = path;
    const float tw = static_cast<float>(width), th = static_cast<float>(height);
    for (int i = 0; i < kCount; ++i) {
        const Cell& c = cells[i];
        Glyph& g = font->_glyphs[i];
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, c.glyph, &advance, &bearing);
        g.x0 = static_cast<float>(c.x0);
        g.x1 = static_cast<float>(c.x0 + c.w);
        // stb measures y downwards, so the signs flip: a box with y0 = -40 and h = 40 runs from 0
        // up to 40 above the baseline.
        g.y1 = static_cast<float>(-c.y0);       // top, y up from the baseline
        g.y0 = static_cast<float>(-c.y0 - c.h); // bottom
        g.u0 = c.atX / tw;
        g.u1 = (c.atX + c.w) / tw;
        g.v1 = 1.0f - c.atY / th;
        g.v0 = 1.0f - (c.atY + c.h) / th;
        g.advance = advance * scale;
    }
    return font;
}

Font::Glyph Font::WithOutline(const Glyph& g, float pixels) const {
    // The clamp keeps the grown rectangle within the margin that Load left around the glyph. One
    // placement pixel is one texel, so the same width applies to both.
    const float o = std::clamp(pixels, 0.0f, kMaxOutline);
    const float du = o / static_cast<float>(_texture->width()), dv = o / static_cast<float>(_texture->height());
    return {g.x0 - o, g.y0 - o, g.x1 + o, g.y1 + o, g.u0 - du, g.v0 - dv, g.u1 + du, g.v1 + dv, g.advance};
}

std::shared_ptr<Font> Font::Default() {
    // The result of the first call is kept for good, a null from a failed load included, so the
    // file is not tried again.
    static std::shared_ptr<Font> font = Load(kDefaultPath, 64.0f);
    return font;
}

const Font::Glyph& Font::GetGlyph(char32_t cp) const {
    if (cp >= static_cast<char32_t>(kFirst) && cp < static_cast<char32_t>(kFirst + kCount))
        return _glyphs[cp - kFirst];
    // Control characters and everything above U+00FF end up here.
    return _glyphs['?' - kFirst];
}

// i must be below s.size(). Each call advances i by at least one byte, bad input included, so a
// loop over the text ends.
char32_t Font::NextCodePoint(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // A stray continuation byte or a sequence cut off by the end of the string uses up one byte.
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: 0xC3 0xA9 starts as 3, then (3 << 6) | 0x29 gives
    // U+00E9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Stops on the byte that broke the sequence, so the next call decodes it afresh and a
            // following plain character is not lost.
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
    int lines = utf8.empty() ? 0 : 1;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        // Handled before the glyph lookup, which would otherwise add the width of a '?'. A
        // trailing newline still counts as a further, empty line.
        if (cp == U'\n') {
            width = std::max(width, line);
            line = 0;
            ++lines;
            continue;
        }
        line += GetGlyph(cp).advance;
    }
    // The last line has no newline to close it, so its width is compared here. Empty text measures
    // zero both ways.
    return {std::max(width, line), lines * _lineHeight};
}

} // namespace engine
