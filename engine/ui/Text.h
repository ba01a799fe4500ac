#pragma once
/// A text label: lines of the font laid into the element's rect by its alignment, wrapped at
/// spaces, optionally sized down ("best fit") to fit, with `<color=#RRGGBB>` spans.
///
/// Font sizes are canvas units (scaled by the canvas scaler). The glyphs go into the canvas's
/// draw list as quads on the font's texture, with a text run describing the label. A colour
/// span replaces the label's red, green and blue; its alpha is multiplied by the label's, so a
/// fading label fades its coloured words too. Labels are not raycast targets unless told to be
/// (SetRaycastTarget), so a label over a button or the input surface never eats the press.
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;

class Text final : public Graphic {
public:
    Text() { _raycastTarget = false; }
    const std::string& text() const { return _text; }
    /// Keeps the string's capacity, so a label updated every frame allocates nothing once its
    /// longest text has been seen.
    void SetText(std::string_view text);
    /// Null uses Font::Default().
    const std::shared_ptr<Font>& font() const { return _font; }
    void SetFont(std::shared_ptr<Font> font);
    int fontSize() const { return _fontSize; }
    void SetFontSize(int size);
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment);
    /// Best fit: the largest size in [minSize, maxSize] at which the text fits the rect.
    bool bestFit() const { return _bestFit; }
    int bestFitMinSize() const { return _minSize; }
    int bestFitMaxSize() const { return _maxSize; }
    void SetBestFit(bool on, int minSize = 10, int maxSize = 40);
    bool richText() const { return _richText; }
    void SetRichText(bool on);
    /// Wrap long lines at spaces (else they run past the rect).
    bool wrap() const { return _wrap; }
    void SetWrap(bool on);
    /// Multiplies the font's line height.
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    /// A dark rim around every glyph so the label reads over any background: each glyph is
    /// first drawn `width` canvas units out in eight directions in `color`. Width 0: none.
    float outlineWidth() const { return _outlineWidth; }
    Color outlineColor() const { return _outlineColor; }
    void SetOutline(Color color, float width);

    /// The text with the markup removed.
    const std::string& displayText();
    /// The colour runs of the display text.
    const std::vector<RichTextSpan>& spans();
    /// The size used by the last draw, in canvas units (best fit's choice).
    float resolvedFontSize() const { return _resolvedSize; }

    void Populate(UiDrawList& list, const GraphicContext& context) override;

private:
    struct Line {
        uint32_t begin = 0, end = 0;
        float width = 0;
    };
    void Parse();
    /// Breaks the display text into `_lines` at `scale` (pixels per font pixel); the block's
    /// size in pixels.
    Vector2 BreakLines(const Font& font, float scale, float maxWidth);
    float Advance(const Font& font, uint32_t begin, uint32_t end, float scale) const;

    std::string _text;
    std::string _display;
    std::vector<RichTextSpan> _spans;
    std::vector<Line> _lines;
    bool _parsed = false;
    std::shared_ptr<Font> _font;
    int _fontSize = 32;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _bestFit = false;
    int _minSize = 10, _maxSize = 40;
    bool _richText = true;
    bool _wrap = true;
    float _lineSpacing = 1;
    float _outlineWidth = 0;
    Color _outlineColor{0.1f, 0.1f, 0.2f, 1.0f};
    float _resolvedSize = 0;
    // The last best-fit answer and what it was found for.
    bool _fitValid = false;
    float _fitWidth = 0, _fitHeight = 0, _fitScale = 0, _fitSize = 0;
};

} // namespace engine
