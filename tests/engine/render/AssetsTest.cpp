// Fonts, sprite atlases and the window's error when there is no display.
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Compares measurements with each other instead of with fixed pixel sizes, so the test does not
// depend on the metrics of the default font.
TEST(FontTest, DefaultFontMeasuresTextByLinesAndGlyphs) {
    auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->MeasureText("").x, 0.0f);
    const Vector2 a = font->MeasureText("A");
    const Vector2 ab = font->MeasureText("AB");
    EXPECT_GT(a.x, 0.0f);
    // The width of a line is the sum of its glyph advances, so adding B to "A" widens it by
    // exactly B's advance.
    EXPECT_NEAR(ab.x, a.x + font->GetGlyph(U'B').advance, 1e-3f);
    // One line break makes two lines, hence twice the line height. The width is that of the widest
    // line, here "AB", not of the last one.
    EXPECT_FLOAT_EQ(font->MeasureText("AB\nA").y, 2 * font->lineHeight());
    EXPECT_FLOAT_EQ(font->MeasureText("AB\nA").x, ab.x);
    // Glyphs have texture rectangles inside the texture and some ink in them.
    const Font::Glyph& g = font->GetGlyph(U'W');
    EXPECT_GT(g.u1, g.u0);
    EXPECT_GT(g.v1, g.v0);
    EXPECT_LE(g.u1, 1.0f);
    EXPECT_GT(g.y1, 0.0f); // above the baseline
    // A code point outside the baked range falls back to '?'.
    EXPECT_FLOAT_EQ(font->GetGlyph(U'\u4E2D').advance, font->GetGlyph(U'?').advance);
}

// The atlas keeps each glyph's outline ring: a margin round every glyph that no other glyph's
// margin or ink enters, and in red the distance outside the glyph (a level per eighth pixel).
TEST(FontTest, AtlasKeepsEachGlyphsOutlineMarginAndItsDistanceOutside) {
    auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    const Texture2D& tex = *font->texture();
    const int w = tex.width(), h = tex.height();
    struct Box {
        int x0, y0, x1, y1; // texels, half-open, rows bottom to top
    };
    std::vector<Box> grown;
    for (char32_t cp = 0x21; cp <= 0xFF; ++cp) {
        const Font::Glyph& g = font->GetGlyph(cp);
        if (!(g.x1 > g.x0) || (cp >= 0x7F && cp < 0xA1)) continue;
        const Font::Glyph o = font->WithOutline(g, Font::kMaxOutline);
        EXPECT_FLOAT_EQ(o.x1 - o.x0, g.x1 - g.x0 + 2 * Font::kMaxOutline);
        EXPECT_NEAR((o.u1 - o.u0) * w, o.x1 - o.x0, 1e-2f) << "placement and texels grow alike";
        EXPECT_GE(o.u0, 0.0f);
        EXPECT_LE(o.v1, 1.0f);
        grown.push_back({static_cast<int>(std::lround(o.u0 * w)), static_cast<int>(std::lround(o.v0 * h)),
                         static_cast<int>(std::lround(o.u1 * w)), static_cast<int>(std::lround(o.v1 * h))});
    }
    ASSERT_GT(grown.size(), 180u);
    for (size_t i = 0; i < grown.size(); ++i)
        for (size_t j = i + 1; j < grown.size(); ++j) {
            const Box &a = grown[i], &b = grown[j];
            const bool overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
            ASSERT_FALSE(overlap) << "the outline margins of glyphs " << i << " and " << j << " overlap";
        }

    // 'I' is a bar: along its middle row, red falls by 8 levels a pixel away from its right edge.
    const Font::Glyph& bar = font->GetGlyph(U'I');
    const int row = static_cast<int>((bar.v0 + bar.v1) * 0.5f * h);
    const auto red = [&](int x) { return tex.pixels()[(static_cast<size_t>(row) * w + x) * 4]; };
    const auto alpha = [&](int x) { return tex.pixels()[(static_cast<size_t>(row) * w + x) * 4 + 3]; };
    int edge = static_cast<int>(bar.u0 * w);
    while (alpha(edge + 1) >= 128)
        ++edge;
    ASSERT_GT(edge, static_cast<int>(bar.u0 * w) + 3) << "the bar is inked";
    EXPECT_EQ(red(edge), 255) << "inside the glyph";
    for (int k = 2; k <= static_cast<int>(Font::kMaxOutline); ++k)
        EXPECT_NEAR(red(edge + k), 255 - 8 * (k - 0.5), 1.0) << k << " pixels out";
}

TEST(FontTest, Utf8DecodingCopesWithBadInput) {
    struct Case {
        std::string text;
        std::u32string want;
    };
    // Each malformed part becomes one U+FFFD and decoding then goes on. In "\xC3(" only the lead
    // byte is used up: the bracket is not a continuation byte, so it is decoded as a character of
    // its own.
    const Case cases[] = {
        {"Zo\xC3\xAB", U"Zo\u00EB"},   // two-byte sequence
        {"\xE2\x82\xAC!", U"\u20AC!"}, // three bytes
        {"a\xC3", U"a\uFFFD"},         // cut short at the end
        {"\xC3(", U"\uFFFD("},         // a bad continuation byte
        {"\x80x", U"\uFFFDx"},         // a stray continuation byte
    };
    for (const Case& c : cases) {
        std::u32string got;
        // NextCodePoint moves i forward itself, which is why the loop has no increment. It must
        // use up at least one byte even on bad input, or this loop would never end.
        for (size_t i = 0; i < c.text.size();)
            got += Font::NextCodePoint(c.text, i);
        EXPECT_EQ(got, c.want) << c.text;
    }
}

TEST(FontTest, MissingFontIsAnErrorNotACrash) {
    // Created before the load so that the error logged by it is captured.
    LogCapture log;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot open"));
}

// A one-colour image, so any pixel of it can be compared with any pixel of its packed copy.
std::shared_ptr<Texture2D> Solid(int w, int h, Color c) {
    return std::make_shared<Texture2D>(w, h, c);
}

TEST(SpriteAtlasTest, PacksWithoutOverlapAndCopiesPixels) {
    const AtlasImage images[] = {{"StarMain", Solid(32, 32, Color::yellow())},
                                 {"Coin", Solid(20, 40, Color::red())},
                                 {"Lock", Solid(64, 16, Color::blue())}};
    auto atlas = SpriteAtlas::Pack("UI", images, 128, 2);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->spriteCount(), 3);
    for (const AtlasImage& im : images) {
        auto s = atlas->GetSprite(im.name);
        ASSERT_NE(s, nullptr) << im.name;
        EXPECT_EQ(s->texture, atlas->texture());
        EXPECT_EQ(s->rect.width, im.image->width());
        // Sampled at the centre of the packed rectangle, well away from its edges and from
        // neighbouring images.
        const Color c = atlas->texture()->GetPixel(static_cast<int>(s->rect.center().x),
                                                   static_cast<int>(s->rect.center().y));
        EXPECT_NEAR(c.r, im.image->GetPixel(0, 0).r, 0.01f) << im.name;
        EXPECT_NEAR(c.b, im.image->GetPixel(0, 0).b, 0.01f) << im.name;
        for (const AtlasImage& other : images) {
            if (&other == &im) continue;
            const Rect a = s->rect, b = atlas->GetSprite(other.name)->rect;
            // Two rectangles are apart if one ends before the other begins on at least one axis.
            // Touching edges count as apart: a rectangle ending at x = 32 does not overlap one
            // that starts at 32.
            const bool apart =
                a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
            EXPECT_TRUE(apart) << im.name << " overlaps " << other.name;
        }
    }
    EXPECT_EQ(atlas->GetSprite("Missing"), nullptr);
}

TEST(SpriteAtlasTest, ImagesThatDoNotFitOrAreMissingGiveNoAtlas) {
    LogCapture log;
    // 200 pixels are too wide for a 128 pixel atlas although the height of 10 would fit, so one
    // side that is too long is enough to fail.
    const AtlasImage big[] = {{"Huge", Solid(200, 10, Color::white())}};
    EXPECT_EQ(SpriteAtlas::Pack("UI", big, 128), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "do not fit"));
    // An entry with a name but no image fails the whole atlas instead of being skipped. Both
    // failures go to the same log, and their different messages keep the two checks apart.
    const AtlasImage missing[] = {{"Nothing", nullptr}};
    EXPECT_EQ(SpriteAtlas::Pack("UI", missing, 128), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is missing"));
}

/// Sets (or clears) environment variables for the length of a test.
class EnvScope {
public:
    // A null value removes the variable. The old value is copied into a string first, because
    // setenv may invalidate the pointer that getenv returned. An unset variable is saved as
    // nullopt, which keeps it distinct from one set to an empty string.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Restores in reverse order so that a name set twice ends at its first value: with A=1 changed
    // to 2 and then 3, the saved values are 1 and 2, and going backwards writes 2, then 1.
    ~EnvScope() {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

// A visible window with no display is a clear error that points to the headless mode.
TEST(WindowTest, NoDisplayGivesAClearErrorForAVisibleWindow) {
    for (const char* driver : {"x11", "offscreen"}) {
        SCOPED_TRACE(driver);
        // Declared inside the loop, so the environment is restored after each driver and the next
        // pass starts from the original one.
        EnvScope env;
        env.Set("DISPLAY", nullptr);
        env.Set("WAYLAND_DISPLAY", nullptr);
        env.Set("SDL_VIDEODRIVER", driver);
        WindowDesc desc;
        desc.width = 64;
        desc.height = 64;
        WindowResult r = Window::Create(desc);
        // The result converts to false, holds no window and carries the message, so a caller can
        // report the failure without reading the log.
        EXPECT_FALSE(r);
        EXPECT_EQ(r.window, nullptr);
        EXPECT_NE(r.error.find("No display available"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("kwimbo sim"), std::string::npos) << r.error;
    }
}

} // namespace
