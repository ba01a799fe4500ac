/*
 * Turns rectangles, sprites and text into one vertex array, one index array and a list of batches.
 * Each public drawing call ends in Add, which appends four vertices and six indices per quad, then
 * extends the last batch or opens a new one. Call order is drawing order, so the arrays are never
 * sorted.
 */
#include "engine/render/Overlay.h"

#include "engine/render/Font.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

void OverlayList::Clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
}

void OverlayList::AddQuad(Rect s, const Texture2D* texture, Color color, Rect uv, OverlayTurn turn) {
    Add(s, texture, color, uv, false, Vector3::back(), Vector3::back(), turn);
}

void OverlayList::AddOutlinedGlyph(Rect s, const Texture2D* fontTexture, Color color, Rect uv, Color outlineColor,
                                   float outlineWidth, OverlayTurn turn) {
    // The outline rides in the normal slots (see the sprite program's text outline).
    const bool ring = outlineWidth > 0;
    // The normal carries the outline's red, green and blue; the outline normal carries its alpha
    // and width. Without a ring both of the latter are 0, while the batch flag stays set so the
    // glyph can share a batch with outlined ones.
    Add(s, fontTexture, color, uv, true, {outlineColor.r, outlineColor.g, outlineColor.b},
        {ring ? outlineColor.a : 0.0f, ring ? outlineWidth : 0.0f, 0}, turn);
}

void OverlayList::Add(Rect s, const Texture2D* texture, Color color, Rect uv, bool outlinedText, Vector3 normal,
                      Vector3 outlineNormal, OverlayTurn turn) {
    const uint32_t base = static_cast<uint32_t>(_vertices.size());
    Vector3 ps[4] = {
        {s.xMin(), s.yMin(), 0}, {s.xMax(), s.yMin(), 0}, {s.xMax(), s.yMax(), 0}, {s.xMin(), s.yMax(), 0}};
    // A quarter turn about (10, 10) takes the corner (12, 10) to (10, 12). The texture coordinates
    // are not turned, so the picture rotates with its quad.
    if (turn.rotation != 0) {
        const float c = std::cos(turn.rotation), sn = std::sin(turn.rotation);
        for (Vector3& p : ps) {
            const float x = p.x - turn.origin.x, y = p.y - turn.origin.y;
            p = {turn.origin.x + c * x - sn * y, turn.origin.y + sn * x + c * y, 0};
        }
    }
    const Vector2 uvs[4] = {
        {uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}, {uv.xMin(), uv.yMax()}};
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.position = ps[i];
        v.normal = normal;
        v.outlineNormal = outlineNormal;
        v.uv = uvs[i];
        v.color = color;
        _vertices.push_back(v);
    }
    const uint32_t first = static_cast<uint32_t>(_indices.size());
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // Merging looks at the last batch alone, because joining an earlier one would change what lies
    // on top. Textures A, A, B, A give three batches of 12, 6 and 6 indices.
    if (!_batches.empty() && _batches.back().texture == texture && _batches.back().outlinedText == outlinedText) {
        _batches.back().indexCount += 6;
    } else {
        _batches.push_back({texture, first, 6, outlinedText});
    }
}

void OverlayList::AddSprite(Rect screen, const Sprite& sprite, Color color) {
    // Without a texture nothing is drawn, whereas AddQuad takes a null texture as plain white.
    if (!sprite.texture) return;
    const float tw = static_cast<float>(sprite.texture->width()),
                th = static_cast<float>(sprite.texture->height());
    // The sprite's rectangle is in texels: x 32 in a texture 128 wide becomes u 0.25.
    AddQuad(screen, sprite.texture.get(), color,
            Rect(sprite.rect.x / tw, sprite.rect.y / th, sprite.rect.width / tw, sprite.rect.height / th));
}

float OverlayList::AddText(const Font& font, std::string_view utf8, Vector2 topLeft, float pixelHeight,
                           Color color) {
    // The floor of 1 keeps a font with no line height from dividing by zero. A line height of 40
    // drawn at 20 pixels gives a scale of 0.5.
    const float scale = pixelHeight / std::max(font.lineHeight(), 1.0f);
    float penX = topLeft.x, widest = 0;
    float baseline = topLeft.y - font.ascent() * scale;
    for (size_t i = 0; i < utf8.size();) {
        // The loop has no increment of its own; this call moves `i` past the bytes it reads.
        const char32_t cp = Font::NextCodePoint(utf8, i);
        if (cp == U'\n') {
            widest = std::max(widest, penX - topLeft.x);
            penX = topLeft.x;
            baseline -= pixelHeight;
            continue;
        }
        const Font::Glyph& g = font.GetGlyph(cp);
        // A glyph without width adds no quad but still moves the pen.
        if (g.x1 > g.x0)
            AddQuad(Rect(penX + g.x0 * scale, baseline + g.y0 * scale, (g.x1 - g.x0) * scale,
                         (g.y1 - g.y0) * scale),
                    font.texture().get(), color, Rect(g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0));
        penX += g.advance * scale;
    }
    return std::max(widest, penX - topLeft.x);
}

} // namespace engine
