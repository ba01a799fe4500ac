// Draws of the frame's own geometry (sprites, text, lines, particles, shadows) that follow each
// other in the draw order with one state share a call; the order itself never changes.
#include "engine/app/Harness.h"
#include "engine/core/Core.h"
#include "engine/platform/Screen.h"
#include "engine/render/Render.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

struct DrawCoalescing : ::testing::Test {
    void SetUp() override {
        Screen::SetSize(400, 800);
        RenderSettings::Reset();
    }
    void TearDown() override {
        RenderSettings::Reset();
        Shader::ResetGlobals();
    }
};

// Sprites from far to near, each of texture A or B (transparent: drawn back to front), and how
// many draws that takes: runs of one texture in that order share a draw, and nothing else does.
TEST_F(DrawCoalescing, RunsOfOneStateInDrawOrderShareADraw) {
    struct Case {
        const char* name;
        const char* texturesFarToNear;
        int draws;
    };
    const Case cases[] = {
        {"one texture", "AAAA", 1},
        {"two runs", "AABB", 2},
        {"alternating: the order comes first", "ABAB", 4},
        {"a run split by another texture", "AABAA", 3},
    };
    auto a = std::make_shared<Texture2D>(4, 4), b = std::make_shared<Texture2D>(4, 4);
    auto spriteA = Sprite::Create(a), spriteB = Sprite::Create(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        GameObject& cam = h.world().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        const std::string order = c.texturesFarToNear;
        for (size_t i = 0; i < order.size(); ++i) {
            GameObject& go = h.world().CreateObject("Sprite");
            go.transform().SetPosition({0.1f * static_cast<float>(i), 0, 5.0f - static_cast<float>(i)});
            go.AddComponent<SpriteRenderer>().sprite = order[i] == 'A' ? spriteA : spriteB;
        }
        h.Step();
        const RenderStats& s = h.world().GetSystem<RenderSystem>()->stats();
        EXPECT_EQ(s.drawCalls, c.draws);
        EXPECT_EQ(s.triangles, 2 * static_cast<int>(order.size()));
    }
}

// The name labels of a crowd: one draw, however many creatures.
TEST_F(DrawCoalescing, LabelsOfACrowdShareOneDraw) {
    ASSERT_NE(Font::Default(), nullptr);
    Harness h;
    GameObject& cam = h.world().CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 2, -10});
    cam.AddComponent<Camera>();
    for (int i = 0; i < 8; ++i) {
        GameObject& go = h.world().CreateObject("Label");
        go.transform().SetPosition({(i - 3.5f) * 0.5f, 1, static_cast<float>(i % 3)});
        auto& label = go.AddComponent<TextLabel>();
        label.text = "Bo";
        label.outlineWidth = 0;
    }
    h.Step();
    const RenderStats& s = h.world().GetSystem<RenderSystem>()->stats();
    EXPECT_EQ(s.drawCalls, 1);
    EXPECT_EQ(s.triangles, 8 * 2 * 2); // two glyphs of two triangles each
}

} // namespace
