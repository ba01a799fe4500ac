// The HUD of a round drawn by the real renderer on the notched-phone profile: the labels sit
// inside the safe area and stand out from what is behind them. Runs with a display, under
// xvfb-run, or with none (hidden windows use SDL's offscreen driver).
#include "engine/app/UiOverlay.h"
#include "engine/render/Render.h"
#include "engine/tween/TweenSystem.h"
#include "tests/game/ui/HudScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace hudtest;

// Reads the rendered frame back into memory and judges legibility by luma: Measure reduces a
// screen rect to its darkest and brightest values and a count of bright pixels, while Inside
// compares layout rects with the safe area. The test steps a round into play, measures the two
// labels and the notch strip, then raises the goal event and measures a second picture with the
// ranking. Layout rects serve directly as pixel coordinates, so the frame must have the size that
// Screen reports, and each read must follow the steps it is meant to show.
struct Frame {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    /// Luma of the pixel at screen coordinates (origin bottom-left).
    int Luma(int x, int y) const {
        // Rows are stored top to bottom with four bytes per pixel, so y is flipped: at h = 844, y
        // = 0 reads row 843. Nothing is bounds-checked here; callers must pass coordinates within
        // the frame.
        const uint8_t* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        // The weights add up to 1000, which keeps the result within 0 to 255: white gives 255 and
        // pure red 76.
        return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
    }
};

/// Bright and dark extremes of a screen rect and how many pixels are near the bright end.
struct Contrast {
    // The extremes start inverted so that the first pixel replaces both. An empty rect keeps them,
    // giving a difference of -255 and no bright pixels.
    int minLuma = 255, maxLuma = 0, bright = 0;
};

Contrast Measure(const Frame& f, engine::Rect r) {
    Contrast c;
    // Clamping to the frame keeps Luma's index in range when a rect reaches past an edge. The
    // upper bounds are exclusive.
    const int x0 = std::max(0, static_cast<int>(r.xMin())), x1 = std::min(f.w, static_cast<int>(r.xMax()));
    const int y0 = std::max(0, static_cast<int>(r.yMin())), y1 = std::min(f.h, static_cast<int>(r.yMax()));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int l = f.Luma(x, y);
            c.minLuma = std::min(c.minLuma, l);
            c.maxLuma = std::max(c.maxLuma, l);
        }
    // A second pass is needed because the threshold hangs on the final maximum: with a maximum of
    // 240, pixels of luma 201 and up count.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (f.Luma(x, y) > c.maxLuma - 40) ++c.bright;
    return c;
}

bool Inside(engine::Rect inner, engine::Rect outer) {
    // Half a pixel of slack absorbs rounding in the layout: against an outer edge at 390, an inner
    // edge at 390.4 passes and one at 390.6 fails.
    return inner.xMin() >= outer.xMin() - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
           inner.yMin() >= outer.yMin() - 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
}

TEST(HudScreenshot, NotchedPhoneRoundLabelsInsideTheSafeAreaAndReadable) {
    ASSERT_TRUE(engine::Screen::UseProfile("notched-phone"));
    engine::WindowDesc desc;
    desc.width = 390; // a third of the phone, notch in proportion
    desc.height = 844;
    desc.hidden = true;
    desc.highDpi = false;
    auto made = engine::Window::Create(desc);
    ASSERT_TRUE(made) << made.error;
    std::unique_ptr<engine::Window> window = std::move(made.window);
    window->RefreshSize();
    {
        // The harness lives in an inner block so that its world, with the render system attached
        // to the window, is destroyed before the window.
        engine::Harness h;
        h.world().GetOrAddSystem<engine::TweenSystem>();
        auto& rs = h.world().AddSystem<engine::RenderSystem>();
        engine::RenderResult attached = rs.AttachWindow(*window);
        ASSERT_TRUE(attached) << attached.error;
        rs.SetPresent(false);
        engine::RenderSettings::Reset();
        engine::RenderSettings::skybox =
            engine::Material::Sky({0.95f, 0.95f, 0.9f}, {0.6f, 0.8f, 1.0f}, {0.2f, 0.4f, 0.9f});
        engine::GameObject& cam = h.world().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 3, -8});
        cam.AddComponent<engine::Camera>();
        engine::UiOverlay overlay(h.world());
        rs.AddOverlaySource(overlay);

        StoreProfile(true);
        HudScene scene(h.world());
        scene.ai->SetEnabled(false);
        scene.director->StartGame();
        ASSERT_TRUE(
            h.StepUntil([&] { return scene.director->GameState() == Structs::GameState::Game; }, 6.0f));
        h.StepFrames(3);

        const std::string png = (std::filesystem::current_path() / "hud_notched_phone.png").string();
        // The PNG stays in the working directory for viewing; the checks below use the pixels from
        // ReadFrame.
        engine::RenderResult shot = rs.CaptureFrame(png);
        ASSERT_TRUE(shot) << shot.error;
        Frame f;
        ASSERT_TRUE(rs.ReadFrame(f.px, f.w, f.h));
        ASSERT_EQ(f.w, engine::Screen::width());
        ASSERT_EQ(f.h, engine::Screen::height());
        const engine::Rect safe = engine::Screen::safeArea();
        // Without a notch the strip measured later would be empty, and its upper limit on contrast
        // would hold without proving anything.
        ASSERT_LT(safe.yMax(), static_cast<float>(f.h)) << "the profile has a notch";

        UI::PanelGame& hud = scene.hud();
        for (UI::Label* label : {&hud.levelText, &hud.scoreText}) {
            SCOPED_TRACE(label->value());
            engine::Text& text = *label->text.Get();
            ASSERT_TRUE(text.gameObject().activeInHierarchy());
            const engine::Rect r = text.rectTransform()->screenRect();
            EXPECT_TRUE(Inside(r, safe)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
            const Contrast c = Measure(f, r);
            EXPECT_GT(c.maxLuma - c.minLuma, 100) << "the glyphs stand out from the bar";
            EXPECT_GT(c.bright, 40) << "enough glyph pixels to read";
            // Font size is in canvas units, so the scale turns it into screen pixels: size 30 at
            // scale 0.5 gives 15, which passes.
            EXPECT_GT(text.fontSize() * text.rectTransform()->canvasScale(), 12.0f) << "pixels high";
        }
        // Nothing of the HUD's labels is drawn in the notch strip above the safe area.
        const engine::Rect notch{0, safe.yMax(), static_cast<float>(f.w), f.h - safe.yMax()};
        const Contrast strip = Measure(f, notch);
        EXPECT_LT(strip.maxLuma - strip.minLuma, 100) << "only the sky behind the notch";

        // At the goal: the waiting label and the live ranking, its rows inside the safe area.
        EventsManager::CastPlayerReachGoal(scene.player->kwimboData->KwimboId);
        h.StepFrames(2);
        const std::string rankingPng =
            (std::filesystem::current_path() / "hud_notched_phone_ranking.png").string();
        ASSERT_TRUE(rs.CaptureFrame(rankingPng));
        // The same Frame is refilled, so measurements from here on see the ranking picture.
        ASSERT_TRUE(rs.ReadFrame(f.px, f.w, f.h));
        int rows = 0;
        for (const auto& item : hud.rankItems) {
            // The list may hold inactive rows; they are skipped, and the count below covers just
            // the visible ones.
            if (!item->gameObject().activeInHierarchy()) continue;
            ++rows;
            const engine::Rect r = item->playerName->rectTransform()->screenRect();
            EXPECT_TRUE(Inside(r, safe));
            EXPECT_GT(Measure(f, r).maxLuma - Measure(f, r).minLuma, 100) << item->playerName->text();
        }
        EXPECT_EQ(rows, 4) << "the player and three opponents";
        const engine::Rect waiting = hud.waitingText.text->rectTransform()->screenRect();
        EXPECT_TRUE(Inside(waiting, safe));
        EXPECT_GT(Measure(f, waiting).bright, 40);
        // The overlay is a local destroyed before the harness, so the render system has to drop
        // its reference first.
        rs.RemoveOverlaySource(overlay);
    }
    // These settings are static and outlast the world, so they are put back for tests that run
    // later in the same process.
    engine::RenderSettings::Reset();
    engine::Shader::ResetGlobals();
    (void)engine::Screen::UseProfile("desktop");
}

} // namespace
