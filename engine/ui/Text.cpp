/*
 * Turns a label's string into coloured glyph quads for the canvas's draw list. The setters store a
 * value only when it differs, drop the cached results that depend on it and mark the label dirty;
 * the work itself waits until the label is drawn or its parsed text is asked for. Drawing then
 * runs in a fixed order: markup is parsed into plain text and colour spans, a size is settled, the
 * text is broken into lines at that size, and the quads are emitted line by line. Line breaking
 * and measuring read the parsed text, so parsing has to come first.
 */
#include "engine/ui/Text.h"

#include "engine/render/Font.h"
#include "engine/ui/UiDrawList.h"

#include <algorithm>

namespace engine {

void Text::SetText(std::string_view text) {
    if (_text == text) return;
    _text.assign(text);
    _parsed = false;
    _fitValid = false;
    SetDirty();
}
void Text::SetFont(std::shared_ptr<Font> font) {
    if (_font == font) return;
    _font = std::move(font);
    _fitValid = false;
    SetDirty();
}
// Sizes below 1 are raised to 1 before the comparison, so setting 0 on a label already at 1
// changes nothing.
void Text::SetFontSize(int size) {
    size = std::max(size, 1);
    if (_fontSize == size) return;
    _fontSize = size;
    _fitValid = false;
    SetDirty();
}
void Text::SetAlignment(TextAnchor alignment) {
    if (_alignment == alignment) return;
    _alignment = alignment;
    _fitValid = false;
    SetDirty();
}
// The limits are put in order before they are compared: a minimum of 20 with a maximum of 10 is
// stored as 20 to 20.
void Text::SetBestFit(bool on, int minSize, int maxSize) {
    minSize = std::max(minSize, 1);
    maxSize = std::max(maxSize, minSize);
    if (_bestFit == on && _minSize == minSize && _maxSize == maxSize) return;
    _bestFit = on;
    _minSize = minSize;
    _maxSize = maxSize;
    _fitValid = false;
    SetDirty();
}
void Text::SetRichText(bool on) {
    if (_richText == on) return;
    _richText = on;
    _parsed = false;
    _fitValid = false;
    SetDirty();
}
void Text::SetWrap(bool on) {
    if (_wrap == on) return;
    _wrap = on;
    _fitValid = false;
    SetDirty();
}
void Text::SetLineSpacing(float spacing) {
    if (_lineSpacing == spacing) return;
    _lineSpacing = spacing;
    _fitValid = false;
    SetDirty();
}

// The best-fit result is kept, because the rim takes no part in measuring or breaking lines.
void Text::SetOutline(Color color, float width) {
    if (_outlineColor == color && _outlineWidth == width) return;
    _outlineColor = color;
    _outlineWidth = width;
    SetDirty();
}

// Runs at most once per change of the text or the rich-text switch. Without markup the whole text
// becomes one span with no colour of its own, and an empty text gets no span, so readers of the
// spans must cope with an empty list.
void Text::Parse() {
    if (_parsed) return;
    _parsed = true;
    if (_richText) {
        ParseRichText(_text, _display, _spans);
    } else {
        _display.assign(_text);
        _spans.clear();
        if (!_display.empty()) _spans.push_back({0, static_cast<uint32_t>(_display.size()), false, {}});
    }
}

// Parses on demand, so the result is current even before the label is drawn. The reference is to
// the label's own buffer, which the next parse rewrites.
const std::string& Text::displayText() {
    Parse();
    return _display;
}
const std::vector<RichTextSpan>& Text::spans() {
    Parse();
    return _spans;
}

// Both offsets are bytes into the parsed text and must fall on code point boundaries, since the
// walk decodes from `begin` onwards.
float Text::Advance(const Font& font, uint32_t begin, uint32_t end, float scale) const {
    float w = 0;
    size_t i = begin;
    while (i < end)
        w += font.GetGlyph(Font::NextCodePoint(_display, i)).advance * scale;
    return w;
}

// Greedy breaking: a line ends at a newline, or before the word that would pass `maxWidth`
// (inside a word when the word alone is too long).
Vector2 Text::BreakLines(const Font& font, float scale, float maxWidth) {
    // Example with wrapping, 10 a glyph and a limit of 50: in "abc def" the "e" would reach 60, so
    // "abc" is pushed with width 30, the new line starts at "d" with width 10, and "e" is tried
    // again on it.
    _lines.clear();
    const std::string_view s = _display;
    const uint32_t n = static_cast<uint32_t>(s.size());
    uint32_t lineStart = 0, i = 0;
    uint32_t lastSpace = UINT32_MAX;
    float width = 0, widthAtSpace = 0, widest = 0;
    auto push = [&](uint32_t b, uint32_t e, float w) {
        _lines.push_back({b, e, w});
        widest = std::max(widest, w);
    };
    while (i < n) {
        if (s[i] == '\n') {
            push(lineStart, i, width);
            lineStart = ++i;
            width = 0;
            lastSpace = UINT32_MAX;
            continue;
        }
        size_t j = i;
        const char32_t cp = Font::NextCodePoint(s, j);
        const float adv = font.GetGlyph(cp).advance * scale;
        // A space never starts a break, so spaces may hang past the limit. Requiring `i >
        // lineStart` puts at least one glyph on a line; without it a glyph wider than the limit
        // would loop forever.
        if (_wrap && cp != U' ' && width + adv > maxWidth && i > lineStart) {
            if (lastSpace != UINT32_MAX) {
                push(lineStart, lastSpace, widthAtSpace);
                // The space at the break belongs to neither line. Glyphs already passed since that
                // space move down, so their width is measured anew.
                lineStart = lastSpace + 1;
                width = Advance(font, lineStart, i, scale);
            } else {
                push(lineStart, i, width);
                lineStart = i;
                width = 0;
            }
            lastSpace = UINT32_MAX;
            continue;
        }
        if (cp == U' ') {
            lastSpace = i;
            widthAtSpace = width;
        }
        width += adv;
        i = static_cast<uint32_t>(j);
    }
    // The last line is pushed even when empty, so an empty text or a trailing newline still counts
    // one line of height.
    push(lineStart, n, width);
    const float lineHeight = font.lineHeight() * scale * _lineSpacing;
    return {widest, lineHeight * static_cast<float>(_lines.size())};
}

void Text::Populate(UiDrawList& list, const GraphicContext& ctx) {
    Parse();
    const Font* font = _font ? _font.get() : Font::Default().get();
    const Rect r = ctx.rect;
    // Glyphs follow the canvas and the element's scale, so a label pops and shrinks with it.
    const float unitScale = ctx.canvasScale * ctx.elementScale;

    // Best fit searches the sizes (canvas units) for the largest that fits the rect.
    float size = static_cast<float>(_fontSize);
    if (font && font->pixelHeight() > 0) {
        const float perUnit = unitScale / font->pixelHeight();
        // The setters clear `_fitValid`, but the rect and scale come from outside and are compared
        // here.
        if (_bestFit && _fitValid && _fitWidth == r.width && _fitHeight == r.height &&
            _fitScale == unitScale) {
            size = _fitSize;
        } else if (_bestFit) {
            // Binary search, which relies on larger sizes not fitting once a smaller one fails.
            // From 10 to 40 with 30 the largest that fits, it tries 25, 33, 29, 31 and 30. If
            // nothing fits, the minimum stays.
            int lo = _minSize, hi = _maxSize, best = _minSize;
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                const Vector2 block = BreakLines(*font, mid * perUnit, r.width);
                // Width is tested only without wrapping, as wrapping already breaks at the rect's
                // width. The small slack absorbs rounding.
                if (block.y <= r.height + 0.01f && (_wrap || block.x <= r.width + 0.01f)) {
                    best = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            size = static_cast<float>(best);
            // Kept until the text, a text setting, the rect or the canvas scale changes.
            _fitValid = true;
            _fitWidth = r.width;
            _fitHeight = r.height;
            _fitScale = unitScale;
            _fitSize = size;
        }
    }
    _resolvedSize = size;

    // The run and its characters are added even when no quad is drawn, as with a fully transparent
    // label. Its offsets are taken before the lists grow.
    UiTextRun run;
    run.rect = r;
    run.fontSize = size * unitScale;
    run.alignment = _alignment;
    run.color = _color;
    run.color.a *= ctx.alpha;
    run.font = font;
    run.textOffset = static_cast<uint32_t>(list.chars.size());
    run.textLength = static_cast<uint32_t>(_display.size());
    list.chars.insert(list.chars.end(), _display.begin(), _display.end());
    run.firstQuad = static_cast<uint32_t>(list.quads.size());

    if (font && font->pixelHeight() > 0 && run.color.a > 0 && run.fontSize > 0 && !_display.empty()) {
        const float scale = run.fontSize / font->pixelHeight();
        // Lines must be broken again here: the search leaves those of the last size it tried, and
        // a cached fit skips breaking altogether.
        const Vector2 block = BreakLines(*font, scale, r.width);
        const float lineHeight = font->lineHeight() * scale * _lineSpacing;
        // The alignment counts row by row from the top left: 5 gives column 2 and row 1,
        // right-aligned and vertically centred.
        const int column = static_cast<int>(_alignment) % 3, row = static_cast<int>(_alignment) / 3;
        const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + block.y * 0.5f : r.y + block.y;
        const Texture2D* texture = font->texture().get();
        // The rim first (all of it, so no glyph's rim covers its neighbour), then the glyphs;
        // the rim is baked round each glyph of the font atlas, so it is one quad a glyph.
        const float rim = _outlineWidth * ctx.canvasScale;
        // Converts the rim from screen to baked pixels: 3 pixels at a scale of 0.5 become 6, then
        // the font's maximum caps it.
        const float rimAtlas = scale > 0 ? std::min(rim / scale, Font::kMaxOutline) : 0; // baked font pixels
        const bool outlined = rimAtlas > 0;
        Color rimColor = _outlineColor;
        rimColor.a *= run.color.a;
        for (int pass = outlined ? 0 : 1; pass < 2; ++pass) {
            const bool outline = pass == 0;
            // Spans are walked forwards alongside the text, so each pass has to start again from
            // the first.
            size_t span = 0;
            for (size_t l = 0; l < _lines.size(); ++l) {
                const Line& line = _lines[l];
                float x = column == 0   ? r.x
                          : column == 1 ? r.x + (r.width - line.width) * 0.5f
                                        : r.xMax() - line.width;
                const float baseline = top - font->ascent() * scale - lineHeight * static_cast<float>(l);
                size_t i = line.begin;
                while (i < line.end) {
                    while (span + 1 < _spans.size() && i >= _spans[span].begin + _spans[span].length)
                        ++span;
                    // Decoding moves `i` past the glyph, so its first byte is kept for the span
                    // test.
                    const size_t at = i;
                    const Font::Glyph& glyph = font->GetGlyph(Font::NextCodePoint(_display, i));
                    if (glyph.x1 > glyph.x0 && glyph.y1 > glyph.y0) {
                        const Font::Glyph g = outline ? font->WithOutline(glyph, rimAtlas) : glyph;
                        Color c = run.color;
                        if (outline) {
                            c.a = 0; // the ring alone
                        } else if (span < _spans.size() && _spans[span].hasColor && at >= _spans[span].begin) {
                            const Color& sc = _spans[span].color;
                            // A span replaces the colour but its alpha is multiplied: 0.5 in the
                            // tag on a label at 0.5 gives 0.25, so tagged text fades with the
                            // label.
                            c = {sc.r, sc.g, sc.b, sc.a * run.color.a};
                        }
                        UiQuad q;
                        q.rect = Rect(x + g.x0 * scale, baseline + g.y0 * scale, (g.x1 - g.x0) * scale,
                                      (g.y1 - g.y0) * scale);
                        q.uv = Rect(g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0);
                        q.color = c;
                        q.texture = texture;
                        q.outlinedGlyph = outlined;
                        q.outlineColor = rimColor;
                        q.outlineWidth = outline ? rimAtlas : 0;
                        list.quads.push_back(q);
                    }
                    // The pen moves for glyphs without a quad too, such as spaces, and by the
                    // plain glyph's advance in both passes, which keeps rims and glyphs aligned.
                    x += glyph.advance * scale;
                }
            }
        }
    }
    run.quadCount = static_cast<uint32_t>(list.quads.size()) - run.firstQuad;
    list.texts.push_back(run);
}

} // namespace engine
