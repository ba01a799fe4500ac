// What the canvas hands the renderer: image quads (simple, sliced, filled), text glyphs with
// rich-text colours, alignment and best fit; and the markup parser on its own.
#include "UiFixture.h"

#include "engine/render/Font.h"
#include "engine/render/SpriteAtlas.h"

#include <algorithm>

namespace uitest {
namespace {

using DrawList = UiFixture;

// Returns a reference, not a copy, so a test can take it once and see each later h.Step() through
// it. Anything read out of it earlier, such as a quad count or a text run, has to be read again
// after a step. The canvas passed in must carry an engine::Canvas, since the component pointer is
// followed unchecked.
const UiDrawList& ListOf(RectTransform& canvas) {
    return canvas.GetComponent<engine::Canvas>()->drawList();
}

// One image goes through both types on the same component: nine quads when sliced, one when
// filled, and none at fill amount 0. The tablet profile gives a scale other than 1, so sizes in
// canvas units and sizes in pixels cannot be mistaken for each other.
TEST_F(DrawList, SlicedImageKeepsItsCornersAndFilledImageCutsRectAndUv) {
    UseProfile("tablet"); // match width: scale 1536 / 1080
    // About 1.422, so the 24-unit border comes out roughly 34.1 pixels wide on screen.
    const float s = 1536.0f / 1080;
    auto atlas = UiSprites::CreateAtlas();
    ASSERT_TRUE(atlas);
    auto panelSprite = atlas->GetSprite("Panel");
    ASSERT_TRUE(panelSprite);
    RectTransform& canvas = Canvas(0);

    Image& sliced =
        Element(canvas, "Sliced", {0, 0}, {0, 0}, {300, 300}, {400, 200}).gameObject().AddComponent<Image>();
    sliced.SetSprite(panelSprite);
    sliced.SetType(Image::Type::Sliced);
    sliced.SetSliceBorder(UiSprites::SliceBorder("Panel"));
    h.Step();
    const UiDrawList& list = ListOf(canvas);
    // A 3 x 3 grid: index 0 is the lower-left corner, 4 the centre and 8 the upper-right corner.
    ASSERT_EQ(list.quads.size(), 9u);
    const Rect r = sliced.rectTransform()->screenRect();
    const float border = 24 * s;
    EXPECT_NEAR(list.quads[0].rect.width, border, 1e-3f); // lower-left corner: border x border
    EXPECT_NEAR(list.quads[0].rect.height, border, 1e-3f);
    // The two border columns keep their width, so the centre takes whatever is left of the rect's
    // width.
    EXPECT_NEAR(list.quads[4].rect.width, r.width - 2 * border, 1e-3f); // the centre stretches
    EXPECT_NEAR(list.quads[8].rect.xMax(), r.xMax(), 1e-3f);
    EXPECT_NEAR(list.quads[8].rect.yMax(), r.yMax(), 1e-3f);
    const Texture2D& tex = *atlas->texture();
    // The uv is measured in the sprite's own texels, so the canvas scale that widens the corner on
    // screen does not enter here.
    EXPECT_NEAR(list.quads[0].uv.width, 24.0f / tex.width(), 1e-5f) << "corner uv is the border's texels";
    EXPECT_EQ(list.quads[0].texture, atlas->texture().get());

    sliced.SetType(Image::Type::Filled);
    sliced.SetFillAmount(0.25f);
    h.Step();
    ASSERT_EQ(list.quads.size(), 1u);
    const Rect full = sliced.rectTransform()->screenRect();
    // The sprite's texel rect divided by the texture size, giving the uv range that the whole,
    // uncut image would cover.
    const Rect spriteUv(panelSprite->rect.x / tex.width(), panelSprite->rect.y / tex.height(),
                        panelSprite->rect.width / tex.width(), panelSprite->rect.height / tex.height());
    EXPECT_NEAR(list.quads[0].rect.x, full.x, 1e-3f);
    // Rect and uv are cut by the same fraction. If only the rect were cut, the whole sprite would
    // be squeezed into a quarter of the width.
    EXPECT_NEAR(list.quads[0].rect.width, full.width * 0.25f, 1e-3f);
    EXPECT_NEAR(list.quads[0].uv.width, spriteUv.width * 0.25f, 1e-5f);

    // The origin is set before the method, so the checks below also expect SetFillMethod to leave
    // the origin alone. Both change before the step, and only their combination is drawn.
    sliced.SetFillOrigin(1);
    sliced.SetFillMethod(Image::FillMethod::Vertical);
    h.Step();
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_NEAR(list.quads[0].rect.yMax(), full.yMax(), 1e-3f) << "filled from the top";
    EXPECT_NEAR(list.quads[0].rect.height, full.height * 0.25f, 1e-3f);
    // Filling from the top keeps the upper edge of the uv as well, so the visible quarter shows
    // the sprite's top and not its bottom.
    EXPECT_NEAR(list.quads[0].uv.yMax(), spriteUv.yMax(), 1e-5f);

    sliced.SetFillAmount(0);
    h.Step();
    // Nothing to show means no quad at all, rather than one of zero size.
    EXPECT_TRUE(list.quads.empty());
}

TEST_F(DrawList, RichTextColoursItsSpanAndTheRunRecordsTheLabel) {
    ASSERT_TRUE(Font::Default()) << "the default font is installed with the game";
    RectTransform& canvas = Canvas(0);
    Text& label =
        Element(canvas, "Label", {0, 0}, {0, 0}, {500, 500}, {800, 100}).gameObject().AddComponent<Text>();
    // Without its tags this is nine characters. The space draws nothing, which leaves quads 0 to 5
    // for "Score:" and quads 6 and 7 for "12".
    label.SetText("Score: <color=#FF0000>12</color>");
    label.SetColor({1, 1, 1, 0.5f});
    h.Step();
    const UiDrawList& list = ListOf(canvas);
    ASSERT_EQ(list.texts.size(), 1u);
    const UiTextRun& run = list.texts[0];
    EXPECT_EQ(list.Text(run), "Score: 12");
    ASSERT_EQ(run.quadCount, 8u) << "one quad a visible character, none for the space";
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(list.quads[run.firstQuad + i].color, Color(1, 1, 1, 0.5f)) << i;
    // The tag supplies the red, but the label's alpha still applies: the tag's 1 times the label's
    // 0.5 gives 0.5. Fading a label therefore fades its coloured spans too.
    for (uint32_t i = 6; i < 8; ++i)
        EXPECT_EQ(list.quads[run.firstQuad + i].color, Color(1, 0, 0, 0.5f)) << i;
    EXPECT_EQ(list.quads[run.firstQuad].texture, Font::Default()->texture().get());
    EXPECT_FLOAT_EQ(run.fontSize, 32.0f);
}

// An outlined text is two quads a glyph, whatever its width: every glyph's ring (grown by the
// rim in the font's pixels, no fill of its own), then every glyph; without an outline, one.
TEST_F(DrawList, OutlinedTextIsItsRingsThenItsGlyphs) {
    const auto font = Font::Default();
    ASSERT_TRUE(font);
    RectTransform& canvas = Canvas(0);
    Text& label =
        Element(canvas, "Label", {0, 0}, {0, 0}, {500, 500}, {800, 100}).gameObject().AddComponent<Text>();
    label.SetText("Go!");
    const Color rimColor{0.1f, 0.2f, 0.3f, 0.8f};
    struct Case {
        float rim;
        uint32_t quads;
    };
    // The same label is changed from case to case, so each new outline has to trigger a rebuild.
    // "Go!" has three glyphs: 3 quads with no rim and 6 with any rim, wide or narrow.
    for (const Case c : {Case{0, 3}, Case{3, 6}, Case{40, 6}}) {
        label.SetOutline(rimColor, c.rim);
        h.Step();
        const UiDrawList& list = ListOf(canvas);
        ASSERT_EQ(list.texts.size(), 1u);
        const UiTextRun& run = list.texts[0];
        ASSERT_EQ(run.quadCount, c.quads) << "rim " << c.rim;
        // Screen pixels per font pixel. If pixelHeight() were 64 and the run's size 32, this would
        // be 0.5, and a rim of 3 at canvas scale 1 would be 6 font pixels before the cap.
        const float scale = run.fontSize / font->pixelHeight();
        // The rim in the font's pixels, as wide as the atlas keeps at most.
        const float rimAtlas =
            std::min(c.rim * canvas.GetComponent<engine::Canvas>()->scaleFactor() / scale, Font::kMaxOutline);
        for (uint32_t i = 0; i < run.quadCount; ++i) {
            const UiQuad& q = list.quads[run.firstQuad + i];
            const bool ring = c.rim > 0 && i < 3;
            // The flag is expected on both halves of an outlined text, on the glyphs as well as on
            // their rings.
            EXPECT_EQ(q.outlinedGlyph, c.rim > 0) << i;
            EXPECT_EQ(q.texture, font->texture().get());
            if (ring) {
                // All the rings come first, so the ring at i belongs to the glyph three places
                // later. Drawn in this order, no ring can cover a neighbouring letter.
                const UiQuad& glyph = list.quads[run.firstQuad + i + 3];
                EXPECT_FLOAT_EQ(q.color.a, 0.0f) << "a ring has no fill";
                EXPECT_NEAR(q.outlineWidth, rimAtlas, 1e-3f);
                EXPECT_EQ(q.outlineColor, rimColor);
                // The rim is added on the left and on the right, hence twice, and the scale turns
                // it from font pixels back into screen pixels.
                EXPECT_NEAR(q.rect.width, glyph.rect.width + 2 * rimAtlas * scale, 1e-2f);
                EXPECT_NEAR(q.rect.center().x, glyph.rect.center().x, 1e-3f);
            } else {
                EXPECT_EQ(q.outlineWidth, 0.0f) << i;
                EXPECT_EQ(q.color, Color::white()) << i;
            }
        }
    }
}

// The list runs in hierarchy order: one quad for Back, then the glyphs of First, then those of
// Second. Changing the elements on either side of First must leave its run as it was.
TEST_F(DrawList, ARebuildForOneChangeKeepsEveryOtherElementAsItWas) {
    RectTransform& canvas = Canvas(0);
    Image& back =
        Element(canvas, "Back", {0, 0}, {0, 0}, {300, 300}, {200, 200}).gameObject().AddComponent<Image>();
    Text& first =
        Element(canvas, "First", {0, 0}, {0, 0}, {500, 800}, {600, 100}).gameObject().AddComponent<Text>();
    first.SetText("Round 1/4");
    Text& second =
        Element(canvas, "Second", {0, 0}, {0, 0}, {500, 1200}, {600, 100}).gameObject().AddComponent<Text>();
    second.SetText("Score: 0");
    h.Step();
    const UiDrawList& list = ListOf(canvas);
    ASSERT_EQ(list.texts.size(), 2u);
    // Copied by value because the next step rewrites the list that these quads live in.
    const std::vector<UiQuad> firstQuads(list.quads.begin() + list.texts[0].firstQuad,
                                         list.quads.begin() + list.texts[0].firstQuad +
                                             list.texts[0].quadCount);

    back.SetColor(Color::red());
    // One visible character more than before, 8 instead of 7, so the last run grows while the one
    // ahead of it must not shift.
    second.SetText("Score: 15");
    h.Step();
    ASSERT_EQ(list.texts.size(), 2u);
    EXPECT_EQ(list.quads[0].color, Color::red());
    EXPECT_EQ(list.Text(list.texts[0]), "Round 1/4");
    EXPECT_EQ(list.Text(list.texts[1]), "Score: 15");
    ASSERT_EQ(list.texts[0].quadCount, firstQuads.size());
    for (size_t i = 0; i < firstQuads.size(); ++i) {
        EXPECT_EQ(list.quads[list.texts[0].firstQuad + i].rect, firstQuads[i].rect) << i;
        EXPECT_EQ(list.quads[list.texts[0].firstQuad + i].uv, firstQuads[i].uv) << i;
    }
    // Runs lie end to end with no gap. "Round 1/4" has 8 visible characters, so the total checked
    // below is 1 + 8 + 8 = 17.
    EXPECT_EQ(list.texts[1].firstQuad, list.texts[0].firstQuad + list.texts[0].quadCount);
    EXPECT_EQ(list.texts[1].quadCount, 8u);
    EXPECT_EQ(list.quads.size(), 1 + firstQuads.size() + 8);

    // Moving an element redraws it where it now is.
    first.rectTransform()->SetAnchoredPosition({500, 700});
    h.Step();
    // From 800 to 700 is 100 canvas units, and the same 100 is expected in pixels because the
    // canvas scale is 1 here.
    EXPECT_NEAR(list.quads[list.texts[0].firstQuad].rect.y, firstQuads[0].rect.y - 100, 1e-3f);
}

// Takes the bounding box of the drawn glyphs and compares the edge or centre named by the anchor
// with the same edge or centre of the element's rect.
TEST_F(DrawList, AlignmentPlacesTheLinesInTheRect) {
    RectTransform& canvas = Canvas(0);
    RectTransform& rt = Element(canvas, "Label", {0, 0}, {0, 0}, {540, 960}, {600, 300});
    Text& label = rt.gameObject().AddComponent<Text>();
    label.SetText("Roll!");
    label.SetFontSize(60);
    struct Case {
        TextAnchor anchor;
        int column, row; // 0 left/top, 1 centre, 2 right/bottom
    };
    // Rows count down from the top while screen y grows upwards, so row 0 is checked against yMax
    // and row 2 against y.
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},  {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 2}, {TextAnchor::UpperRight, 2, 0},
                          {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::LowerCenter, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        label.SetAlignment(c.anchor);
        h.Step();
        const UiDrawList& list = ListOf(canvas);
        ASSERT_EQ(list.texts.size(), 1u);
        const UiTextRun& run = list.texts[0];
        // With no quads the bounds below would keep their starting values of plus and minus 1e9,
        // so the test stops here instead.
        ASSERT_GT(run.quadCount, 0u);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (uint32_t i = 0; i < run.quadCount; ++i) {
            const Rect& q = list.quads[run.firstQuad + i].rect;
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.xMax());
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.yMax());
        }
        const Rect r = rt.screenRect();
        const float slack = 60 * 0.25f; // glyph bearings and the font's line gap
        if (c.column == 0) { EXPECT_NEAR(x0, r.x, slack); }
        if (c.column == 1) { EXPECT_NEAR((x0 + x1) / 2, r.center().x, slack); }
        if (c.column == 2) { EXPECT_NEAR(x1, r.xMax(), slack); }
        if (c.row == 0) { EXPECT_NEAR(y1, r.yMax(), slack); }
        if (c.row == 1) { EXPECT_NEAR((y0 + y1) / 2, r.center().y, slack); }
        if (c.row == 2) { EXPECT_NEAR(y0, r.y, slack); }
        // Whatever the anchor, the line must not stick out of the rect sideways by more than a
        // pixel.
        EXPECT_GE(x0, r.x - 1);
        EXPECT_LE(x1, r.xMax() + 1);
    }
}

TEST_F(DrawList, BestFitShrinksALongLabelIntoItsRectAndWrapBreaksAtSpaces) {
    RectTransform& canvas = Canvas(0);
    RectTransform& rt = Element(canvas, "Label", {0, 0}, {0, 0}, {540, 960}, {300, 120});
    Text& label = rt.gameObject().AddComponent<Text>();
    label.SetText("Drag your finger on the screen without touching Kwimbo to move the camera");
    label.SetBestFit(true, 8, 80);
    h.Step();
    // Strictly below the maximum: at size 80 this sentence cannot fit a 300 x 120 rect, so some
    // shrinking must have taken place.
    EXPECT_LT(label.resolvedFontSize(), 80);
    EXPECT_GE(label.resolvedFontSize(), 8);
    const UiDrawList& list = ListOf(canvas);
    const Rect r = rt.screenRect();
    // The label is the only graphic on this canvas, so every quad in the list is one of its
    // glyphs.
    for (const UiQuad& q : list.quads) {
        EXPECT_GE(q.rect.x, r.x - 2);
        EXPECT_LE(q.rect.xMax(), r.xMax() + 2);
        EXPECT_GE(q.rect.y, r.y - label.resolvedFontSize() * 0.3f); // descenders of the last line
        EXPECT_LE(q.rect.yMax(), r.yMax() + 2);
    }

    // A short label in a roomy rect takes the largest size.
    label.SetText("Hi");
    h.Step();
    // The size is worked out afresh for the new text; the smaller one found for the long sentence
    // must not stick.
    EXPECT_EQ(label.resolvedFontSize(), 80);
    // Without best fit the size is the font size.
    label.SetBestFit(false);
    label.SetFontSize(20);
    h.Step();
    EXPECT_EQ(label.resolvedFontSize(), 20);
}

// Input, the text expected once tags are gone, and the expected spans. A span gives its start and
// length in the plain text, whether a tag coloured it, and the colour: {1, 2, true, red} is the
// "bc" of "abcd".
struct MarkupCase {
    const char* text;
    const char* plain;
    std::vector<RichTextSpan> spans;
};

// Spans cover the plain text without gaps, and empty text has none. Closing an inner colour brings
// back the outer one, and bold and italic tags vanish without splitting a span. An unknown tag or
// a bad colour stays as text, yet a closing colour tag is dropped even when nothing was opened,
// and an unclosed one lasts to the end.
TEST(RichTextMarkup, ColourTagsBecomeSpansAndOtherTextStays) {
    // The alpha byte 80 is hexadecimal, 128 of 255, or about 0.502 rather than exactly a half.
    const Color red{1, 0, 0, 1}, half{0, 1, 0, 128 / 255.0f}, blue{0, 0, 1, 1};
    const MarkupCase cases[] = {
        {"plain", "plain", {{0, 5, false, {}}}},
        {"", "", {}},
        {"a<color=#FF0000>bc</color>d", "abcd", {{0, 1, false, {}}, {1, 2, true, red}, {3, 1, false, {}}}},
        {"<color=#00FF0080>x<color=blue>y</color>z</color>",
         "xyz",
         {{0, 1, true, half}, {1, 1, true, blue}, {2, 1, true, half}}},
        {"<b>bold</b> <i>it</i>", "bold it", {{0, 7, false, {}}}},
        {"a < b <3 <unknown>", "a < b <3 <unknown>", {{0, 18, false, {}}}},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x", {{0, 16, false, {}}}},
        {"</color>stray", "stray", {{0, 5, false, {}}}},
        {"<color=#ff0000>open", "open", {{0, 4, true, red}}},
    };
    // Shared by all the cases, so ParseRichText must replace what they hold. The empty text comes
    // right after "plain" and would fail if old contents were kept.
    std::string plain;
    std::vector<RichTextSpan> spans;
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.text);
        ParseRichText(c.text, plain, spans);
        EXPECT_EQ(plain, c.plain);
        EXPECT_EQ(spans, c.spans);
    }
}

// Accepts six digits, three digits with each one doubled (f0f reads as FF00FF), and known names,
// with or without quotes. A wrong number of digits or an unknown name returns false, and the
// colour is not looked at after that.
TEST(RichTextMarkup, HtmlColours) {
    Color c;
    EXPECT_TRUE(ParseHtmlColor("#0000FF", c));
    EXPECT_EQ(c, Color(0, 0, 1, 1));
    EXPECT_TRUE(ParseHtmlColor("#f0f", c));
    EXPECT_EQ(c, Color(1, 0, 1, 1));
    EXPECT_TRUE(ParseHtmlColor("\"red\"", c));
    EXPECT_EQ(c, Color(1, 0, 0, 1));
    EXPECT_FALSE(ParseHtmlColor("#12345", c));
    EXPECT_FALSE(ParseHtmlColor("#", c));
    EXPECT_FALSE(ParseHtmlColor("purpleish", c));
}

TEST(UiSpriteAtlas, EverySpriteIsDrawnIntoOneTexture) {
    auto atlas = UiSprites::CreateAtlas();
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->texture());
    EXPECT_EQ(atlas->name, "UI");
    for (std::string_view name : UiSprites::Names()) {
        SCOPED_TRACE(std::string(name));
        auto sprite = atlas->GetSprite(name);
        ASSERT_TRUE(sprite);
        // Sprites share the atlas texture itself, which lets one texture serve them all.
        EXPECT_EQ(sprite->texture, atlas->texture());
        EXPECT_GT(sprite->rect.width, 0);
    }
    EXPECT_TRUE(atlas->GetSprite("StarMain")) << "the level selector asks for it by name";

    // Shapes, not blank boxes: a circle is opaque at its centre and clear in its corner.
    auto at = [&](std::string_view name, float fx, float fy) {
        // Fractions run from the sprite's lower-left corner and are truncated to a texel. They
        // must stay below 1, as 1 would land just past the sprite, and the name must exist because
        // the sprite is used unchecked.
        auto s = atlas->GetSprite(name);
        return atlas->texture()
            ->GetPixel(static_cast<int>(s->rect.x + s->rect.width * fx),
                       static_cast<int>(s->rect.y + s->rect.height * fy))
            .a;
    };
    EXPECT_GT(at("Circle", 0.5f, 0.5f), 0.99f);
    EXPECT_LT(at("Circle", 0.02f, 0.02f), 0.01f);
    EXPECT_GT(at("Star", 0.5f, 0.5f), 0.99f);
    EXPECT_LT(at("Star", 0.5f, 0.05f), 0.01f) << "between the two lower points";
    EXPECT_GT(at("Arrow", 0.5f, 0.9f), 0.5f);
    EXPECT_LT(at("Arrow", 0.1f, 0.1f), 0.01f);
    // The panel's corner is clear while the middle of its bottom edge is solid, which is the shape
    // that slicing relies on to keep round corners at any size.
    EXPECT_LT(at("Panel", 0.01f, 0.01f), 0.1f) << "rounded corner";
    EXPECT_GT(at("Panel", 0.5f, 0.01f), 0.99f) << "straight edge";
    EXPECT_GT(at("Hand", 0.4f, 0.85f), 0.99f) << "the pointing finger";
    // A sprite not meant for slicing reports a default border, and an unknown name draws nothing
    // instead of a placeholder.
    EXPECT_EQ(UiSprites::SliceBorder("Circle"), UiBorder{});
    EXPECT_FALSE(UiSprites::Draw("Nothing"));
}

} // namespace
} // namespace uitest
