// The render system without a GL context: components keep their state, frames are built,
// culled, sorted and counted exactly as the GL path would issue them.
#include "engine/app/Harness.h"
#include "engine/core/Core.h"
#include "engine/platform/Screen.h"
#include "engine/render/Render.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace engine;

namespace {

struct HeadlessScene : ::testing::Test {
    Harness h;
    Camera* cam = nullptr;
    std::shared_ptr<Mesh> box = Primitives::Box();
    std::shared_ptr<Material> toon = Material::Toon(Color::red(), "Red");

    void SetUp() override {
        Screen::SetSize(400, 800);
        RenderSettings::Reset();
        GameObject& go = h.world().CreateObject("Main Camera");
        go.tag = "MainCamera";
        go.transform().SetPosition({0, 0, -10});
        cam = &go.AddComponent<Camera>();
    }
    void TearDown() override {
        RenderSettings::Reset();
        Shader::ResetGlobals();
    }
    MeshRenderer& Cube(Vector3 pos, std::shared_ptr<Material> m = nullptr) {
        GameObject& go = h.world().CreateObject("Cube");
        go.transform().SetPosition(pos);
        return go.AddComponent<MeshRenderer>(box, m ? m : toon);
    }
    RenderSystem& rs() { return *h.world().GetSystem<RenderSystem>(); }
};

TEST_F(HeadlessScene, ComponentsAddTheHeadlessRenderSystemAndCameraMainFindsTheTaggedCamera) {
    ASSERT_NE(h.world().GetSystem<RenderSystem>(), nullptr);
    EXPECT_FALSE(rs().hasGpu());
    EXPECT_EQ(Camera::main(), cam);
    cam->gameObject().tag = "Untagged";
    EXPECT_EQ(Camera::main(), nullptr);
    cam->gameObject().tag = "MainCamera";
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// A mesh with an outline hull of its own: the hull pass draws that part, the surface the whole.
TEST_F(HeadlessScene, AMeshsOwnOutlineHullIsWhatTheHullPassDraws) {
    auto sphere = Primitives::Sphere(1.0f);
    sphere->outlineHull = sphere->CopyOutside({{0, -10.5f, 0}, {5, 10, 5}}); // the part above y = -0.5
    const int whole = static_cast<int>(sphere->triangleCount()), hull = static_cast<int>(sphere->outlineHull->triangleCount());
    ASSERT_LT(hull, whole);
    h.world().CreateObject("Ball").AddComponent<MeshRenderer>(sphere, toon);
    h.Step();
    EXPECT_EQ(rs().stats().outlineTriangles, hull);
    EXPECT_EQ(rs().stats().triangles, whole + hull);
    sphere->MarkChanged(); // an edited mesh drops its hull part, which no longer fits it
    h.Step();
    EXPECT_EQ(rs().stats().outlineTriangles, whole);
}

// One toon mesh is an outline hull and the surface; the sky adds one draw.
TEST_F(HeadlessScene, DrawCountsFollowOutlinesSkyAndCulling) {
    MeshRenderer& visible = Cube({0, 0, 0});
    MeshRenderer& behind = Cube({0, 0, -30});
    h.Step();
    EXPECT_EQ(rs().stats().drawCalls, 2);
    EXPECT_EQ(rs().stats().triangles, 24);
    EXPECT_EQ(rs().stats().outlineTriangles, 12);
    EXPECT_EQ(rs().stats().culledRenderers, 1);
    EXPECT_TRUE(visible.isVisible());
    EXPECT_FALSE(behind.isVisible());

    RenderSettings::skybox = Material::Sky(Color::white(), Color::white(), Color::blue());
    h.Step();
    EXPECT_EQ(rs().stats().drawCalls, 3);

    Shader::SetGlobalFloat("_GeneralWidth", 0.0f); // no outline width: no hull
    h.Step();
    EXPECT_EQ(rs().stats().drawCalls, 2);
    EXPECT_EQ(rs().stats().outlineTriangles, 0);

    visible.SetEnabled(false);
    h.Step();
    EXPECT_EQ(rs().stats().drawCalls, 1); // the sky alone
    EXPECT_FALSE(visible.isVisible());
}

// The second outline is switched per renderer through its block; the shared material is not
// copied or changed, and the other renderer keeps one outline.
TEST_F(HeadlessScene, PropertyBlockSecondOutlineAffectsOnlyItsRenderer) {
    MeshRenderer& a = Cube({-1, 0, 0});
    MeshRenderer& b = Cube({1, 0, 0});
    h.Step();
    EXPECT_EQ(rs().stats().drawCalls, 4);

    // The read-modify-write of a per-frame driver.
    MaterialPropertyBlock block;
    a.GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
    block.SetFloat("_Strength", 0.7f);
    block.SetFloat("_SecondOutline", 1.0f);
    a.SetPropertyBlock(block);
    h.Step();
    EXPECT_EQ(rs().stats().drawCalls, 5);
    EXPECT_EQ(a.sharedMaterial, b.sharedMaterial);
    EXPECT_EQ(a.sharedMaterial.get(), toon.get());
    EXPECT_FALSE(toon->HasProperty("_SecondOutline"));
    EXPECT_FALSE(toon->HasProperty("_Strength"));
    MaterialPropertyBlock readBack;
    a.GetPropertyBlock(readBack);
    EXPECT_FLOAT_EQ(readBack.GetFloat("_Strength"), 0.7f);
    EXPECT_FALSE(b.HasPropertyBlock());

    block.SetFloat("_SecondOutline", 0.0f);
    a.SetPropertyBlock(block);
    h.Step();
    EXPECT_EQ(rs().stats().drawCalls, 4);
}

TEST_F(HeadlessScene, MaterialAccessorMakesOnePrivateCopy) {
    MeshRenderer& a = Cube({-1, 0, 0});
    MeshRenderer& b = Cube({1, 0, 0});
    Material* mine = a.material();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, toon.get());
    EXPECT_EQ(a.material(), mine); // the same copy afterwards
    mine->SetColor(Color::green());
    EXPECT_EQ(toon->color(), Color::red());
    EXPECT_EQ(b.sharedMaterial.get(), toon.get());
    // A newly assigned shared material is copied again before it is changed.
    auto other = Material::Toon(Color::blue());
    a.sharedMaterial = other;
    Material* second = a.material();
    EXPECT_NE(second, other.get());
    second->SetColor(Color::white());
    EXPECT_EQ(other->color(), Color::blue());
}

// Sorting groups draws of the same program, texture and mesh: many copies of a cube cost no
// more state changes than one.
TEST_F(HeadlessScene, IdenticalRenderersShareStateAfterSorting) {
    auto blue = Material::Toon(Color::blue());
    Cube({0, 0, 0});
    Cube({1, 0, 0}, blue);
    h.Step();
    const int few = rs().stats().stateChanges;
    for (int i = 0; i < 20; ++i)
        Cube({-2.0f + 0.2f * i, 1, 0}, i % 2 ? toon : blue);
    h.Step();
    EXPECT_EQ(rs().stats().drawCalls, 44);
    EXPECT_EQ(rs().stats().stateChanges, few);
}

TEST_F(HeadlessScene, SpriteLineTextAndShadowEachDrawOnceAndEmptyOnesNotAtAll) {
    GameObject& go = h.world().CreateObject("Bits");
    auto& sprite = go.AddComponent<SpriteRenderer>();
    auto& line = go.AddComponent<LineRenderer>();
    auto& text = go.AddComponent<TextLabel>();
    auto& shadow = go.AddComponent<BlobShadow>();
    h.Step();
    EXPECT_EQ(rs().stats().drawCalls, 1); // only the shadow: no sprite, no points, no text
    EXPECT_TRUE(shadow.isVisible());
    sprite.sprite = Sprite::Create(std::make_shared<Texture2D>(8, 8));
    const Vector3 pts[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}};
    line.SetPositions(pts);
    text.text = "You";
    h.Step();
    EXPECT_EQ(rs().stats().drawCalls, 4);
    EXPECT_TRUE(sprite.isVisible() && line.isVisible() && text.isVisible());

    // A shadow fades out with height and is gone above its fade height.
    go.transform().SetPosition({0, 4.5f, 0});
    line.SetPositionCount(1);
    h.Step();
    EXPECT_FALSE(shadow.isVisible());
    EXPECT_EQ(rs().stats().drawCalls, 2);
}

TEST_F(HeadlessScene, ADottedLineDrawsOneDotEverySpacingFromItsStart) {
    // A bent line 2 m + 1 m long: dots walk on round the bend at the same spacing.
    auto& line = h.world().CreateObject("Path").AddComponent<LineRenderer>();
    const Vector3 pts[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    line.SetPositions(pts);
    const struct {
        float spacing, start;
        int triangles;
    } cases[] = {
        {0.0f, 0.0f, 4},    // solid: a ribbon of two quads
        {0.5f, 0.0f, 14},   // dots at 0, 0.5, ... 3.0: seven quads
        {0.5f, 0.25f, 12},  // 0.25 ... 2.75: six
        {1.0f, 2.5f, 2},    // only the dot at 2.5, past the bend
        {0.5f, 3.5f, 0},    // the start beyond the end: none (and no draw)
    };
    for (const auto& c : cases) {
        line.dotSpacing = c.spacing;
        line.dotStart = c.start;
        h.Step();
        EXPECT_EQ(rs().stats().triangles, c.triangles) << c.spacing << " from " << c.start;
        EXPECT_EQ(rs().stats().drawCalls, c.triangles ? 1 : 0);
    }
}

TEST_F(HeadlessScene, GroundProbeDecidesWhereTheShadowFalls) {
    GameObject& go = h.world().CreateObject("Creature");
    go.transform().SetPosition({0, 3.5f, 0});
    auto& shadow = go.AddComponent<BlobShadow>();
    shadow.fadeHeight = 4.0f;
    h.Step();
    EXPECT_TRUE(shadow.isVisible());
    EXPECT_FLOAT_EQ(shadow.GroundHeightUnder(go.transform().position()), 0.0f);
    BlobShadow::SetGroundProbe([](Vector3 from) -> std::optional<float> {
        if (from.x > 5) return std::nullopt;
        return -2.0f;
    });
    EXPECT_FLOAT_EQ(shadow.GroundHeightUnder({0, 3, 0}), -2.0f);
    EXPECT_FLOAT_EQ(shadow.GroundHeightUnder({6, 3, 0}), 0.0f); // probe found nothing
    h.Step();
    EXPECT_FALSE(shadow.isVisible()); // now 5.5 m above the ground
    BlobShadow::SetGroundProbe(nullptr);
}

TEST_F(HeadlessScene, CaptureWithoutGlFailsWithAReasonAndDestroyedRenderersAreForgotten) {
    MeshRenderer& a = Cube({0, 0, 0});
    h.Step();
    const std::string path = h.dataDir() + "/shot.png";
    RenderResult r = rs().CaptureFrame(path);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("no GL context"), std::string::npos);
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
    std::vector<uint8_t> px;
    int w = 0, hh = 0;
    EXPECT_FALSE(rs().ReadFrame(px, w, hh));

    h.world().Destroy(a.gameObject());
    h.Step();
    EXPECT_TRUE(rs().renderers().empty());
    h.world().Destroy(cam->gameObject());
    h.Step();
    EXPECT_TRUE(rs().cameras().empty());
    EXPECT_EQ(rs().stats().drawCalls, 0);
}

TEST_F(HeadlessScene, FrameTimeLogReportsFpsAndPercentiles) {
    rs().SetFrameTimeLog(true, 0.1f);
    // Frame times are real time: each frame sleeps a little so the interval passes.
    bool logged = false;
    for (int i = 0; i < 400 && !logged; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.Step();
        logged = h.log().Contains("Frame time: ");
    }
    ASSERT_TRUE(logged);
    EXPECT_TRUE(h.log().Contains(" fps, p50 "));
    EXPECT_TRUE(h.log().Contains("p99"));
    EXPECT_TRUE(h.log().Contains(" draws, ")); // and what the frames drew
    EXPECT_TRUE(h.log().Contains(" triangles, "));
    EXPECT_TRUE(h.log().Contains(" of them outline hulls)"));
    rs().SetFrameTimeLog(false);
    h.log().Clear();
    for (int i = 0; i < 50; ++i)
        h.Step();
    EXPECT_FALSE(h.log().Contains("Frame time: "));
}

// A hitch names where its time went: here an update that stalls, not the renderer.
TEST_F(HeadlessScene, LongFrameLogSplitsDrawingFromTheUpdates) {
    struct Stall : Component {
        void Update() override {
            if (stall) std::this_thread::sleep_for(std::chrono::milliseconds(130));
            stall = false;
        }
        bool stall = false;
    };
    Stall& stall = h.world().CreateObject("Stall").AddComponent<Stall>();
    rs().SetFrameTimeLog(true, 60.0f);
    for (int i = 0; i < 3; ++i)
        h.Step();
    EXPECT_EQ(h.log().Count("Long frame: "), 0u);
    stall.stall = true;
    h.Step();
    ASSERT_EQ(h.log().Count("Long frame: "), 1u);
    std::string line;
    for (const LogLine& l : h.log().Lines())
        if (l.message.find("Long frame: ") != std::string::npos) line = l.message;
    float total = 0, drawing = 0, presenting = 0, rest = 0;
    int frame = 0;
    ASSERT_EQ(std::sscanf(line.c_str(),
                          "Long frame: %f ms (frame %d: drawing %f ms, presenting %f ms, updates and the rest %f ms)",
                          &total, &frame, &drawing, &presenting, &rest),
              5)
        << line;
    EXPECT_EQ(frame, rs().frameCount());
    EXPECT_GE(rest, 125.0f);
    EXPECT_LT(drawing + presenting, 20.0f);
    EXPECT_NEAR(drawing + presenting + rest, total, 0.2f);
}

TEST(LineRendererTest, PointsAreSetByIndexAndKeepTheirCapacity) {
    Harness h;
    auto& line = h.world().CreateObject("Line").AddComponent<LineRenderer>();
    line.SetPositionCount(16);
    EXPECT_EQ(line.positionCount(), 16);
    line.SetPosition(3, {1, 2, 3});
    line.SetPosition(16, {9, 9, 9}); // out of range: ignored
    line.SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line.GetPosition(3), Vector3(1, 2, 3));
    EXPECT_EQ(line.GetPosition(16), Vector3());
    const Vector3* before = line.positions().data();
    std::vector<Vector3> pts(16, Vector3(1, 1, 1));
    for (int frame = 0; frame < 3; ++frame)
        line.SetPositions(pts);
    EXPECT_EQ(line.positions().data(), before); // same storage: no reallocation per frame
    EXPECT_EQ(line.GetPosition(15), Vector3(1, 1, 1));
}

} // namespace

namespace {

/// A UI stand-in: a panel, an icon from another texture, and a caption.
class TestOverlay final : public OverlaySource {
public:
    std::shared_ptr<Texture2D> icon = std::make_shared<Texture2D>(4, 4, Color::red());
    int calls = 0;
    int width = 0, height = 0;
    void BuildOverlay(OverlayList& list, int w, int h) override {
        ++calls;
        width = w;
        height = h;
        list.AddQuad(Rect(0, 0, 100, 50), nullptr, Color(0, 0, 0, 0.5f));
        list.AddQuad(Rect(10, 10, 20, 20), nullptr); // same texture: joins the batch
        list.AddQuad(Rect(40, 10, 20, 20), icon.get());
        list.AddText(*Font::Default(), "3", {70, 40}, 30);
    }
};

TEST_F(HeadlessScene, OverlaySourcesDrawInOrderInBatchesOfOneTexture) {
    TestOverlay ui;
    rs().AddOverlaySource(ui);
    rs().AddOverlaySource(ui); // once only
    h.Step();
    EXPECT_EQ(ui.calls, 1);
    EXPECT_EQ(ui.width, 400);
    EXPECT_EQ(ui.height, 800);
    EXPECT_EQ(rs().stats().drawCalls, 3); // white quads, icon, glyph; no 3D renderers
    EXPECT_EQ(rs().stats().cameras, 1);
    rs().RemoveOverlaySource(ui);
    h.Step();
    EXPECT_EQ(ui.calls, 1);
    EXPECT_EQ(rs().stats().drawCalls, 0);
}

TEST(OverlayListTest, TextAdvancesByGlyphsAndLinesGoDown) {
    auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    OverlayList list;
    const float w = list.AddText(*font, "AB\nA", {10, 100}, 32);
    EXPECT_NEAR(w, font->MeasureText("AB").x * 32 / font->lineHeight(), 1e-2f);
    ASSERT_EQ(list.quadCount(), 3u);
    ASSERT_EQ(list.batches().size(), 1u);
    // The second line's A sits one line height below the first's.
    const float firstA = list.vertices()[0].position.y, secondA = list.vertices()[8].position.y;
    EXPECT_NEAR(firstA - secondA, 32.0f, 1e-3f);
    EXPECT_LT(list.vertices()[2].position.y, 100.0f); // glyph tops stay below the top edge
    list.Clear();
    EXPECT_EQ(list.quadCount(), 0u);
    EXPECT_TRUE(list.batches().empty());
}

} // namespace
