// Render smoke tests on a real GL context (Mesa llvmpipe is enough): run with a display, under
// xvfb-run -a, or with no display at all (hidden windows use SDL's offscreen EGL driver).
#include "engine/app/Harness.h"
#include "engine/core/Core.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Mathf.h"
#include "engine/render/Render.h"
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

/// The frame as rows top to bottom.
struct Frame {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    /// Pixel at screen coordinates with the origin bottom-left (the camera's convention).
    Rgb AtScreen(float x, float y) const {
        const int xi = std::clamp(static_cast<int>(x), 0, w - 1);
        const int yi = std::clamp(h - 1 - static_cast<int>(y), 0, h - 1);
        const uint8_t* p = &px[(static_cast<size_t>(yi) * w + xi) * 4];
        return {p[0], p[1], p[2]};
    }
};

/// Pixels whose channels lie apart by more than rounding, over the whole frame.
int Differing(const Frame& a, const Frame& b) {
    int n = 0;
    for (size_t i = 0; i < a.px.size(); i += 4)
        if (std::abs(a.px[i] - b.px[i]) + std::abs(a.px[i + 1] - b.px[i + 1]) +
                std::abs(a.px[i + 2] - b.px[i + 2]) >
            6)
            ++n;
    return n;
}

class GlScene : public ::testing::TestWithParam<GraphicsApi> {
protected:
    void SetUp() override {
        WindowDesc desc;
        desc.width = 160;
        desc.height = 240;
        desc.hidden = true;
        desc.highDpi = false;
        desc.api = GetParam();
        auto made = Window::Create(desc);
        ASSERT_TRUE(made) << made.error;
        window = std::move(made.window);
        rs = &h.world().AddSystem<RenderSystem>();
        RenderResult r = rs->AttachWindow(*window);
        ASSERT_TRUE(r) << r.error;
        rs->SetPresent(false);
        RenderSettings::Reset();
        RenderSettings::skybox = Material::Sky({0.9f, 0.9f, 0.9f}, {0.6f, 0.8f, 1.0f}, {0.1f, 0.3f, 0.9f});
        RenderSettings::sunDirection = Vector3(0, 0, 1); // from behind the camera: faces fully lit
        RenderSettings::ambient = 0.0f;
        GameObject& cam = h.world().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0, -6});
        camera = &cam.AddComponent<Camera>();
    }
    void TearDown() override {
        RenderSettings::Reset();
        Shader::ResetGlobals();
    }
    MeshRenderer& Cube(Vector3 pos, const std::shared_ptr<Material>& m) {
        GameObject& go = h.world().CreateObject("Cube");
        go.transform().SetPosition(pos);
        return go.AddComponent<MeshRenderer>(box, m);
    }
    Frame Read() {
        Frame f;
        EXPECT_TRUE(rs->ReadFrame(f.px, f.w, f.h));
        return f;
    }

    std::unique_ptr<Window> window; // outlives the world's render system
    Harness h;
    RenderSystem* rs = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> box = Primitives::Box();
};

// The camera's projection and the GL picture agree, including the bottom-left screen origin:
// where WorldToScreenPoint puts a cube, the frame shows it.
TEST_P(GlScene, CubesAppearWhereTheCameraProjectsThemAndTheSkyFillsTheRest) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    Cube({1.2f, 1.8f, 0}, Material::Toon(Color::red()));
    Cube({-1.0f, -1.5f, 0}, Material::Toon(Color::green()));
    h.Step();
    const Frame f = Read();
    ASSERT_EQ(f.w, 160);
    ASSERT_EQ(f.h, 240);
    const Vector3 up = camera->WorldToScreenPoint({1.2f, 1.8f, -0.5f});
    EXPECT_GT(up.x, 80);
    EXPECT_GT(up.y, 120);
    const Rgb red = f.AtScreen(up.x, up.y);
    EXPECT_GT(red.r, 180);
    EXPECT_LT(red.g, 90);
    const Vector3 down = camera->WorldToScreenPoint({-1.0f, -1.5f, -0.5f});
    const Rgb green = f.AtScreen(down.x, down.y);
    EXPECT_GT(green.g, 180);
    EXPECT_LT(green.r, 90);
    // The sky: bluer towards the top of the frame than at the horizon.
    const Rgb top = f.AtScreen(5, 235), horizon = f.AtScreen(5, 120);
    EXPECT_GT(top.b, top.r + 80);
    EXPECT_GT(horizon.r, top.r + 40);
}

// Renderers sharing one material differ through their blocks alone; the glow brightens and the
// global brightness darkens.
TEST_P(GlScene, PropertyBlocksGlowAndGlobalsChangeThePicture) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    auto shared = Material::Toon(Color(0.5f, 0.5f, 0.5f));
    MeshRenderer& left = Cube({-1.2f, 0, 0}, shared);
    MeshRenderer& right = Cube({1.2f, 0, 0}, shared);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color(0.1f, 0.2f, 0.9f));
    right.SetPropertyBlock(block);
    h.Step();
    const Vector3 l = camera->WorldToScreenPoint({-1.2f, 0, -0.5f});
    const Vector3 r = camera->WorldToScreenPoint({1.2f, 0, -0.5f});
    Frame f = Read();
    const Rgb grey = f.AtScreen(l.x, l.y), blue = f.AtScreen(r.x, r.y);
    EXPECT_NEAR(grey.r, grey.b, 12);
    EXPECT_GT(blue.b, blue.r + 100);
    EXPECT_EQ(shared->color(), Color(0.5f, 0.5f, 0.5f));

    MaterialPropertyBlock glow;
    glow.SetFloat("_Strength", 1.0f);
    left.SetPropertyBlock(glow);
    h.Step();
    f = Read();
    const Rgb glowing = f.AtScreen(l.x, l.y);
    EXPECT_GT(glowing.r + glowing.g + glowing.b, grey.r + grey.g + grey.b + 60);

    Shader::SetGlobalFloat("_Brightness", 0.5f);
    h.Step();
    f = Read();
    const Rgb dim = f.AtScreen(r.x, r.y);
    EXPECT_NEAR(dim.g, blue.g / 2, 8); // a channel the full brightness did not saturate
}

// A material's texture tints its surface, on the toon and the unlit program alike; taking the
// texture away again shows the material's own colour.
TEST_P(GlScene, ATextureTintsTheSurfaceUntilItIsTakenAway) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    for (ShaderKind kind : {ShaderKind::Toon, ShaderKind::Unlit}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto m = std::make_shared<Material>(kind, "Textured");
        m->SetColor(Color(0.9f, 0.9f, 0.9f));
        m->mainTexture = std::make_shared<Texture2D>(2, 2, Color(0.1f, 0.3f, 1.0f));
        MeshRenderer& cube = Cube({0, 0, 0}, m);
        const Vector3 at = camera->WorldToScreenPoint({0, 0, -0.5f});
        h.Step();
        const Rgb tinted = Read().AtScreen(at.x, at.y);
        EXPECT_GT(tinted.b, tinted.r + 100);
        m->mainTexture.reset();
        h.Step();
        const Rgb plain = Read().AtScreen(at.x, at.y);
        EXPECT_NEAR(plain.r, plain.b, 12);
        EXPECT_GT(plain.r, tinted.r + 100);
        h.world().Destroy(cube.gameObject());
        h.Step();
    }
}

// A mesh of flat faces is lit once per face; it must look as the same mesh lit per pixel (made
// not flat by one extra triangle of no area whose corners point three ways).
TEST_P(GlScene, FlatFacesLitOncePerFaceLookAsLitPerPixel) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    RenderSettings::sunDirection = Vector3(0.5f, -0.6f, 0.62f).normalized();
    RenderSettings::ambient = 0.2f;
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vector3 position, euler;
        float pattern;
    };
    const Case cases[] = {
        {"a turned box in three steps of light",
         Primitives::Box({1.6f, 1.6f, 1.6f}),
         {0, 0, 0},
         {25, 40, 0},
         0},
        {"patterned ground", Primitives::Plane({30, 30}, 4), {0, -1.5f, 0}, {0, 10, 0}, 0.5f},
        {"a ramp facing the sun", Primitives::Ramp(2, 3, 1.2f), {0, -1, 0}, {0, 200, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto smooth = std::make_shared<Mesh>(*c.mesh);
        const Vertex corner = smooth->vertices[0];
        const uint32_t first = static_cast<uint32_t>(smooth->vertices.size());
        for (Vector3 n : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}) {
            Vertex v = corner;
            v.normal = n;
            smooth->vertices.push_back(v);
        }
        smooth->indices.insert(smooth->indices.end(), {first, first + 1, first + 2});
        smooth->MarkChanged();
        ASSERT_TRUE(c.mesh->flatFaces());
        ASSERT_FALSE(smooth->flatFaces());
        h.Step();
        const Frame empty = Read();
        auto m = Material::Toon(Color(0.95f, 0.55f, 0.3f));
        if (c.pattern > 0) m->SetFloat("_Pattern", c.pattern);
        GameObject& go = h.world().CreateObject("Shape");
        go.transform().SetPositionAndRotation(c.position, Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z));
        MeshRenderer& r = go.AddComponent<MeshRenderer>(c.mesh, m);
        h.Step();
        const Frame perFace = Read();
        r.mesh = smooth;
        h.Step();
        const Frame perPixel = Read();
        int shape = 0, apart = 0, maxApart = 0;
        for (size_t i = 0; i < perFace.px.size(); i += 4) {
            int d = 0;
            for (size_t k = 0; k < 3; ++k)
                d = std::max(d, std::abs(perFace.px[i + k] - perPixel.px[i + k]));
            if (perPixel.px[i] != empty.px[i] || perPixel.px[i + 1] != empty.px[i + 1]) ++shape;
            if (d > 1) ++apart;
            maxApart = std::max(maxApart, d);
        }
        EXPECT_GT(shape, 2000); // the shape fills a good part of the frame
        EXPECT_LE(apart, 3) << "largest difference " << maxApart;
        h.world().Destroy(go);
        h.Step();
    }
}

// The outline is a dark ring just outside the silhouette; the second outline, switched on by
// the block, is a wider ring in "_OutlineCol2".
TEST_P(GlScene, OutlinesRingTheSilhouette) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.08f);
    Shader::SetGlobalFloat("_GeneralWidth2", 0.25f);
    Shader::SetGlobalColor("_OutlineCol2", Color(1, 1, 0));
    auto mat = Material::Toon(Color::white());
    mat->SetColor("_OutlineColor", Color::black());
    MeshRenderer& cube = Cube({0, 0, 0}, mat);
    h.Step();
    // Just outside the right face (x = 0.5), inside the 0.08 m outline.
    const Vector3 edge = camera->WorldToScreenPoint({0.54f, 0, -0.5f});
    Frame f = Read();
    Rgb ring = f.AtScreen(edge.x, edge.y);
    EXPECT_LT(ring.r + ring.g + ring.b, 60);
    const Vector3 beyond = camera->WorldToScreenPoint({0.68f, 0, -0.5f});
    Rgb outside = f.AtScreen(beyond.x, beyond.y);
    EXPECT_GT(outside.b, 150); // sky

    MaterialPropertyBlock block;
    block.SetFloat("_SecondOutline", 1.0f);
    cube.SetPropertyBlock(block);
    h.Step();
    f = Read();
    ring = f.AtScreen(edge.x, edge.y);
    EXPECT_LT(ring.r + ring.g + ring.b, 60); // the first outline stays on top
    outside = f.AtScreen(beyond.x, beyond.y);
    EXPECT_GT(outside.r, 200);
    EXPECT_GT(outside.g, 200);
    EXPECT_LT(outside.b, 60);
}

int Luma(Rgb c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

// Light falls in three flat steps: two points in full light match, two in the shade match,
// and the half-lit band lies clearly between them.
TEST_P(GlScene, ToonLightFallsInThreeFlatSteps) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    Shader::SetGlobalColor("_BrightColor", Color(1, 1, 1, 0)); // no highlight or rim here
    RenderSettings::sunDirection = Vector3(-1, 0, 0);          // light from the right
    GameObject& go = h.world().CreateObject("Ball");
    go.AddComponent<MeshRenderer>(Primitives::Sphere(1.5f, 64, 48), Material::Toon(Color::white()));
    h.Step();
    const Frame f = Read();
    // The point of the sphere facing the camera turned `degrees` towards the light.
    auto at = [&](float degrees) {
        const float a = degrees * Mathf::Deg2Rad;
        const Vector3 s = camera->WorldToScreenPoint({1.5f * std::sin(a), 0, -1.5f * std::cos(a)});
        return Luma(f.AtScreen(s.x, s.y));
    };
    const int full1 = at(25), full2 = at(64), half = at(8), shade1 = at(-30), shade2 = at(-64);
    EXPECT_NEAR(full1, full2, 4);
    EXPECT_NEAR(shade1, shade2, 4);
    EXPECT_GT(full1, half + 25);
    EXPECT_GT(half, shade1 + 25);
}

// With no outline colour given, the ring is a deep shade of the shape's own colour: red
// round a red cube, blue round a blue one, darker than the faces and never black.
TEST_P(GlScene, OutlinesAreADeepShadeOfTheShapesOwnColour) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.08f);
    Cube({-1.2f, 0, 0}, Material::Toon(Color(0.9f, 0.15f, 0.1f)));
    Cube({1.2f, 0, 0}, Material::Toon(Color(0.15f, 0.3f, 0.95f)));
    h.Step();
    const Frame f = Read();
    const struct {
        float faceX, ringX;
        int channel; // 0 red, 2 blue
    } cases[] = {{-1.2f, -1.74f, 0}, {1.2f, 1.74f, 2}};
    for (const auto& c : cases) {
        const Vector3 fs = camera->WorldToScreenPoint({c.faceX, 0, -0.5f});
        const Vector3 rs2 = camera->WorldToScreenPoint({c.ringX, 0, -0.5f});
        const Rgb face = f.AtScreen(fs.x, fs.y), ring = f.AtScreen(rs2.x, rs2.y);
        const int own[3] = {ring.r, ring.g, ring.b};
        const int others = own[0] + own[1] + own[2] - own[c.channel];
        EXPECT_GT(own[c.channel], 35) << "not black";
        EXPECT_GT(own[c.channel] * 2, others) << "the shape's own hue";
        EXPECT_LT(Luma(ring) * 2, Luma(face)) << "darker than the face";
    }
}

// The outline keeps to its pixel range (scaled with the screen's short side) however near or
// far the shape is; without a range it is a width in metres and grows on a near shape.
TEST_P(GlScene, OutlineWidthKeepsToItsPixelRangeNearAndFar) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.08f);
    MeshRenderer& cube = Cube({0, 0, 0}, Material::Toon(Color::white()));
    // Ring pixels along the row through the cube's centre, right of its right face.
    auto ringWidth = [&](float z) {
        cube.transform().SetPosition({0, 0, z});
        h.Step();
        const Frame f = Read();
        const Vector3 c = camera->WorldToScreenPoint({0, 0, z - 0.5f});
        int x = static_cast<int>(c.x), width = 0;
        while (x < f.w - 1 && Luma(f.AtScreen(static_cast<float>(x), c.y)) > 200)
            ++x; // across the lit face
        while (x < f.w - 1 && Luma(f.AtScreen(static_cast<float>(x), c.y)) < 150) {
            ++x; // across the grey ring, up to the light sky
            ++width;
        }
        return width;
    };
    const int nearMetres = ringWidth(-4);
    // 2 to 3 pixels on this 160-pixel-wide frame.
    const float scale = 1080.0f / 160.0f;
    Shader::SetGlobalColor("_OutlinePixels", Color(2 * scale, 3 * scale, 0, 0));
    const int nearPixels = ringWidth(-4), farPixels = ringWidth(20);
    EXPECT_GT(nearMetres, 6);
    EXPECT_GE(nearPixels, 2);
    EXPECT_LE(nearPixels, 4); // a pixel more where the cube's corner comes towards the camera
    EXPECT_GE(farPixels, 2);
    EXPECT_LE(farPixels, 3);
}

// Patterned ground shows tiles two shades apart; the same ground unpatterned is one shade.
TEST_P(GlScene, GroundPatternTilesTwoShadesApart) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    RenderSettings::sunDirection = Vector3(0.2f, -1, 0.3f);
    auto ground = Material::Toon(Color(0.5f, 0.8f, 0.45f));
    GameObject& go = h.world().CreateObject("Ground");
    go.transform().SetPosition({0, -1.5f, 0});
    go.AddComponent<MeshRenderer>(Primitives::Plane({30, 30}), ground);
    auto spread = [&] {
        h.Step();
        const Frame f = Read();
        int lo = 255, hi = 0;
        for (int x = 0; x < f.w; x += 2) {
            const int l = Luma(f.AtScreen(static_cast<float>(x), 10));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        return hi - lo;
    };
    EXPECT_LT(spread(), 4);
    ground->SetFloat("_Pattern", 0.5f);
    EXPECT_GT(spread(), 8);
}

// Water moves: its bands and sparkle drift, so the same view a moment later differs.
TEST_P(GlScene, WaterBandsAndSparkleDrift) {
    auto water = std::make_shared<Material>(ShaderKind::Water, "Water");
    water->SetColor(Color(0.2f, 0.55f, 0.85f, 1));
    GameObject& go = h.world().CreateObject("Water");
    go.transform().SetPosition({0, -1.5f, 0});
    go.AddComponent<MeshRenderer>(Primitives::WaterPlane({40, 40}), water);
    h.Step();
    const Frame before = Read();
    h.StepSeconds(0.8f);
    const Frame after = Read();
    int changed = 0, total = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < before.w; ++x) {
            ++total;
            const Rgb a = before.AtScreen(static_cast<float>(x), static_cast<float>(y));
            const Rgb b = after.AtScreen(static_cast<float>(x), static_cast<float>(y));
            if (std::abs(Luma(a) - Luma(b)) > 3) ++changed;
        }
    EXPECT_GT(changed, total / 10);
}

// The water's crests and sparkle (white over the water's own colour) show near the camera and
// fade out far away, where one pixel spans more water than they are wide; the bands stay.
TEST_P(GlScene, WaterCrestsShowNearAndFadeWhereAPixelSpansTooMuchWater) {
    camera->transform().SetPositionAndRotation({0, 1.5f, 0}, Quaternion::Euler(8, 0, 0));
    auto water = std::make_shared<Material>(ShaderKind::Water, "Water");
    water->SetColor(Color(0.2f, 0.55f, 0.85f, 1)); // opaque: only the water is seen below the horizon
    GameObject& go = h.world().CreateObject("Water");
    go.AddComponent<MeshRenderer>(Primitives::WaterPlane({400, 400}), water);
    // The bands lighten the red channel to at most 0.23; a crest or sparkle adds at least 0.1.
    auto whitened = [&](const Frame& f, float nearZ, float farZ) {
        const int top = static_cast<int>(camera->WorldToScreenPoint({0, 0, farZ}).y);
        const int bottom = static_cast<int>(camera->WorldToScreenPoint({0, 0, nearZ}).y);
        int n = 0;
        for (int y = std::max(bottom, 0); y <= top; ++y)
            for (int x = 0; x < f.w; ++x)
                if (f.AtScreen(static_cast<float>(x), static_cast<float>(y)).r > 85) ++n;
        return n;
    };
    int nearCrests = 0;
    for (int step = 0; step < 3; ++step) { // crests drift: a few moments, each checked
        h.StepSeconds(0.7f);
        const Frame f = Read();
        EXPECT_EQ(whitened(f, 45, 180), 0) << "at " << step;
        nearCrests += whitened(f, 2, 8);
    }
    EXPECT_GT(nearCrests, 60);
}

// A low sun ahead mirrors in the water as a broad glint below the horizon, where the view meets
// the surface at the sun's height; with the sun behind the camera that part is water-coloured
// but for the odd sparkle.
TEST_P(GlScene, TheSunAheadGlintsOnTheWaterAndTheSunBehindDoesNot) {
    camera->transform().SetPositionAndRotation({0, 1.5f, 0}, Quaternion::Euler(10, 0, 0));
    auto water = std::make_shared<Material>(ShaderKind::Water, "Water");
    water->SetColor(Color(0.2f, 0.55f, 0.85f, 1));
    GameObject& go = h.world().CreateObject("Water");
    go.AddComponent<MeshRenderer>(Primitives::WaterPlane({400, 400}), water);
    // The mirror image of a sun 16.7 degrees up lies that far below the horizon, straight ahead.
    const float down = std::tan(16.7f * Mathf::Deg2Rad);
    const Vector3 mirror = camera->WorldToScreenPoint({0, 1.5f - down * 20.0f, 20.0f});
    auto glinting = [&](Vector3 sunDirection) {
        RenderSettings::sunDirection = sunDirection;
        h.Step();
        const Frame f = Read();
        int n = 0;
        for (int y = static_cast<int>(mirror.y) - 25; y <= static_cast<int>(mirror.y) + 25; ++y)
            for (int x = static_cast<int>(mirror.x) - 25; x <= static_cast<int>(mirror.x) + 25; ++x)
                if (const Rgb c = f.AtScreen(static_cast<float>(x), static_cast<float>(y)); c.r > 190 && c.g > 220)
                    ++n;
        return n;
    };
    EXPECT_GT(glinting(Vector3(0, -0.3f, -1).normalized()), 400);
    EXPECT_LT(glinting(Vector3(0, -0.3f, 1).normalized()), 40);
}

// Water of full alpha hides what lies under its surface, as any opaque surface does; water that
// lets light through still shows it. Under the water, a quad sorted to paint after the water, so
// only the depth the water leaves keeps it out of sight.
TEST_P(GlScene, FullAlphaWaterHidesWhatLiesUnderItsSurface) {
    camera->transform().SetPositionAndRotation({0, 2, -6}, Quaternion::Euler(30, 0, 0));
    auto water = std::make_shared<Material>(ShaderKind::Water, "Water");
    GameObject& go = h.world().CreateObject("Water");
    go.transform().SetPosition({0, -1.5f, 0});
    go.AddComponent<MeshRenderer>(Primitives::WaterPlane({40, 40}), water);
    auto white = std::make_shared<Texture2D>(4, 4, Color::white());
    white->Apply();
    GameObject& under = h.world().CreateObject("Under the water");
    under.transform().SetPosition({0, -3, -1});
    auto& quad = under.AddComponent<SpriteRenderer>();
    quad.sprite = Sprite::Create(white, {}, {0.5f, 0.5f}, 2.0f);
    quad.color = Color::red();
    quad.billboard = true;
    quad.sortingOrder = 1;
    auto redPixels = [&](float alpha) {
        water->SetColor(Color(0.2f, 0.55f, 0.85f, alpha));
        h.Step();
        const Frame f = Read();
        int n = 0;
        for (size_t i = 0; i < f.px.size(); i += 4)
            if (f.px[i] > f.px[i + 2] + 20) ++n; // reddened
        return n;
    };
    EXPECT_EQ(redPixels(1.0f), 0);
    EXPECT_GT(redPixels(0.5f), 200);
}

// Water that lets light through shows the sky under it as the sky itself draws it, and the box
// under its surface. Clear water over a sky that runs far from its horizon colour, the sun's
// glow ahead or behind: alpha 0 leaves the frame as it is without the water. Over a sky of one
// colour (the sun behind): the frame is the one over a plain clear of that colour, at the same
// moment.
TEST_P(GlScene, WaterShowsTheSkyAndWhatLiesUnderItAsTheyAre) {
    camera->transform().SetPositionAndRotation({0, 2, -6}, Quaternion::Euler(12, 0, 0));
    Cube({0.5f, -2.6f, 0}, Material::Toon(Color(0.9f, 0.8f, 0.1f)));
    auto water = std::make_shared<Material>(ShaderKind::Water, "Water");
    GameObject& go = h.world().CreateObject("Water");
    go.transform().SetPosition({0, -1.5f, 0});
    auto& surface = go.AddComponent<MeshRenderer>(Primitives::WaterPlane({400, 400}), water);
    water->SetColor(Color(0.2f, 0.55f, 0.85f, 0.0f));
    Frame without;
    for (const Vector3 sun : {Vector3(0, -0.3f, -1), Vector3(0, -0.3f, 1)}) {
        SCOPED_TRACE(sun.z < 0 ? "sun ahead" : "sun behind");
        RenderSettings::sunDirection = sun.normalized();
        surface.SetEnabled(false);
        h.Step();
        without = Read();
        surface.SetEnabled(true);
        h.Step();
        EXPECT_EQ(Differing(without, Read()), 0);
    }
    const Color plain(0.7f, 0.85f, 1.0f);
    RenderSettings::skybox = Material::Sky(plain, plain, plain);
    water->SetColor(Color(0.2f, 0.55f, 0.85f, 0.5f));
    h.Step();
    const Frame overSky = Read();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = plain;
    rs->RenderFrame(false);
    EXPECT_EQ(Differing(overSky, Read()), 0);
    EXPECT_GT(Differing(without, overSky), 160 * 240 / 4); // the water itself shows
}

// A cloth with a sway waves: the same view a moment later differs; a still one does not.
TEST_P(GlScene, AFlagWithASwayWavesAndAStillOneDoesNot) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    auto cloth = Material::Toon(Color(1.0f, 0.8f, 0.2f));
    GameObject& go = h.world().CreateObject("Flag");
    go.transform().SetPositionAndRotation({-1, 0, 0}, Quaternion::Euler(0, 30, 0));
    go.AddComponent<MeshRenderer>(Primitives::FlagCloth({2.5f, 1.5f}), cloth);
    auto changedOver = [&](float seconds) {
        h.Step();
        const Frame a = Read();
        h.StepSeconds(seconds);
        const Frame b = Read();
        int changed = 0;
        for (size_t i = 0; i < a.px.size(); i += 4)
            if (std::abs(a.px[i] - b.px[i]) + std::abs(a.px[i + 1] - b.px[i + 1]) > 12) ++changed;
        return changed;
    };
    EXPECT_EQ(changedOver(0.3f), 0);
    cloth->SetFloat("_Wave", 0.3f);
    EXPECT_GT(changedOver(0.3f), 200);
}

// The sky is the horizon's colour level with the eye and leans towards the zenith's above it;
// with clouds on, flat white clouds show high up and none at the horizon.
TEST_P(GlScene, SkyRunsFromTheHorizonUpToTheZenithUnderFlatClouds) {
    const Rgb horizonColour{153, 204, 255}, zenithColour{25, 77, 230}; // the fixture's sky
    h.Step();
    Frame f = Read();
    const Rgb level = f.AtScreen(80, 120), high = f.AtScreen(80, 235);
    EXPECT_NEAR(level.r, horizonColour.r, 12);
    EXPECT_NEAR(level.g, horizonColour.g, 12);
    EXPECT_NEAR(level.b, horizonColour.b, 12);
    EXPECT_LT(std::abs(high.r - zenithColour.r), std::abs(high.r - horizonColour.r));
    EXPECT_LT(std::abs(high.g - zenithColour.g), std::abs(high.g - horizonColour.g));
    auto whiter = [&](const Frame& a, const Frame& b, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < a.w; ++x) {
                const Rgb p = a.AtScreen(static_cast<float>(x), static_cast<float>(y)),
                          q = b.AtScreen(static_cast<float>(x), static_cast<float>(y));
                if (p.r > q.r + 40 && p.r > 200 && p.g > 200) ++n;
            }
        return n;
    };
    RenderSettings::skybox->SetFloat("_Clouds", 1.0f);
    h.Step();
    const Frame cloudy = Read();
    EXPECT_GT(whiter(cloudy, f, 130, 240), 160 * 110 / 30); // over 3% of the upper sky
    EXPECT_EQ(whiter(cloudy, f, 110, 126), 0);              // the horizon stays clear
}

// With clouds on the sky is drawn in two parts that meet at the horizon, clouds only above it.
// Seen with a tilted horizon, no pixel is left to the clear colour and no pixel is darker than
// the same sky without clouds: the parts neither gap nor seam, and clouds only ever lighten.
TEST_P(GlScene, TheSkyAroundATiltedHorizonHasNoGapAndNoSeam) {
    camera->backgroundColor = Color(1, 0, 1);
    camera->transform().SetEulerAngles({-8, 0, 30});
    RenderSettings::skybox->SetFloat("_Clouds", 0.0f);
    h.Step();
    const Frame clear = Read();
    RenderSettings::skybox->SetFloat("_Clouds", 1.0f);
    h.Step();
    const Frame cloudy = Read();
    ASSERT_EQ(clear.px.size(), cloudy.px.size());
    int unfilled = 0, darker = 0, lighter = 0;
    for (size_t i = 0; i < cloudy.px.size(); i += 4) {
        const uint8_t* p = &cloudy.px[i];
        if (p[0] > 200 && p[1] < 60 && p[2] > 200) ++unfilled;
        int up = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = p[c] - clear.px[i + c];
            if (d < -2) ++darker;
            up = std::max(up, d);
        }
        if (up > 30) ++lighter;
    }
    EXPECT_EQ(unfilled, 0);
    EXPECT_EQ(darker, 0);
    EXPECT_GT(lighter, 160 * 240 / 50); // the clouds do show
}

TEST_P(GlScene, CaptureWritesAPngOfTheFrame) {
    Cube({0, 0, 0}, Material::Toon(Color::yellow()));
    GameObject& label = h.world().CreateObject("Label");
    label.transform().SetPosition({0, 1.2f, 0});
    label.AddComponent<TextLabel>().text = "You";
    h.Step();
    testsupport::TempDir dir;
    const std::string path = dir.path + "/frame.png";
    RenderResult r = rs->CaptureFrame(path);
    ASSERT_TRUE(r) << r.error;
    auto png = Texture2D::Load(path);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width(), 160);
    EXPECT_EQ(png->height(), 240);
    // Loaded rows run bottom to top, like screen coordinates.
    const Vector3 c = camera->WorldToScreenPoint({0, 0, -0.5f});
    const Color yellow = png->GetPixel(static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_GT(yellow.r, 0.7f);
    EXPECT_GT(yellow.g, 0.7f);
    EXPECT_LT(yellow.b, 0.3f);
    const RenderResult bad = rs->CaptureFrame(dir.path + "/no/such/dir/frame.png");
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error.find("cannot write"), std::string::npos);
}

// A label's outline is baked round its glyphs: across the middle of an 'I' the frame runs sky,
// outline, the glyph's own colour, outline, sky, the two rims as wide as each other and about
// as wide as asked; a label without an outline is the glyph alone.
TEST_P(GlScene, ALabelsGlyphSitsInsideItsOutlineRing) {
    GameObject& go = h.world().CreateObject("Label");
    TextLabel& label = go.AddComponent<TextLabel>();
    label.text = "I";
    label.size = 2.0f;
    label.color = Color::red();
    label.outlineColor = Color::blue();
    label.outlineWidth = 0.08f;
    struct Run {
        char kind;
        int length;
    };
    const auto rowRuns = [&] {
        h.Step();
        const Frame f = Read();
        const Vector3 c = camera->WorldToScreenPoint({0, 0, 0});
        std::vector<Run> runs;
        for (int x = 0; x < f.w; ++x) {
            const Rgb p = f.AtScreen(static_cast<float>(x), c.y);
            const char kind = p.r > 180 && p.g < 80 && p.b < 80   ? 'r'
                              : p.b > 180 && p.r < 60 && p.g < 60 ? 'b'
                                                                  : '.';
            if (runs.empty() || runs.back().kind != kind)
                runs.push_back({kind, 1});
            else
                ++runs.back().length;
        }
        // Edge pixels blend one colour into the next: a short run of neither between two
        // colours is part of an edge.
        std::vector<Run> merged;
        for (size_t i = 0; i < runs.size(); ++i) {
            const bool edge = runs[i].kind == '.' && runs[i].length <= 2 && i > 0 && i + 1 < runs.size();
            if (!edge) merged.push_back(runs[i]);
        }
        std::string kinds;
        for (const Run& r : merged)
            kinds += r.kind;
        return std::pair{kinds, merged};
    };
    const auto [kinds, runs] = rowRuns();
    ASSERT_EQ(kinds, ".brb.");
    const float pixelsPerMetre = 240.0f / (2 * 6 * std::tan(camera->fieldOfView * Mathf::Deg2Rad / 2));
    const float rim = label.outlineWidth * label.size * pixelsPerMetre;
    EXPECT_LE(std::abs(runs[1].length - runs[3].length), 1);
    EXPECT_NEAR(runs[1].length, rim, 2.0f);
    EXPECT_GT(runs[2].length, 8);

    label.outlineWidth = 0;
    EXPECT_EQ(rowRuns().first, ".r.");
}

// A label behind a wall is hidden by it, unless it is drawn on top (a level's sign).
TEST_P(GlScene, ALabelOnTopShowsThroughTheWallInFrontOfIt) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    Cube({0, 0, -2}, Material::Toon(Color::blue())).transform().SetLocalScale({3, 3, 0.2f});
    GameObject& go = h.world().CreateObject("Sign");
    go.transform().SetPosition({0, 0, 2});
    TextLabel& label = go.AddComponent<TextLabel>();
    label.text = "I";
    label.size = 2.0f;
    label.color = Color::red();
    label.outlineWidth = 0;
    const auto redAtCentre = [&] {
        h.Step();
        const Frame f = Read();
        const Vector3 c = camera->WorldToScreenPoint({0, 0, 2});
        const Rgb p = f.AtScreen(c.x, c.y);
        return p.r > 180 && p.g < 80 && p.b < 80;
    };
    EXPECT_FALSE(redAtCentre()) << "the wall hides a label behind it";
    label.onTop = true;
    EXPECT_TRUE(redAtCentre()) << "a label on top shows through";
    label.onTop = false;
    EXPECT_FALSE(redAtCentre()) << "and the depth test is back for it";
}

// A presented frame goes straight to the window, where it cannot be read back; reading then
// shows the current state (not an older offscreen frame), the same as an offscreen frame of it.
TEST_P(GlScene, ReadingAfterAPresentedFrameShowsTheCurrentState) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    MeshRenderer& cube = Cube({-1.2f, 0, 0}, Material::Toon(Color::red()));
    h.Step();
    const Vector3 left = camera->WorldToScreenPoint({-1.2f, 0, -0.5f});
    const Vector3 right = camera->WorldToScreenPoint({1.2f, 0, -0.5f});
    EXPECT_GT(Read().AtScreen(left.x, left.y).r, 180);

    cube.transform().SetPosition({1.2f, 0, 0});
    rs->SetPresent(true);
    h.Step();
    const Frame shown = Read();
    EXPECT_GT(shown.AtScreen(right.x, right.y).r, 180);
    EXPECT_LT(shown.AtScreen(left.x, left.y).r, 180);

    rs->SetPresent(false);
    h.Step();
    EXPECT_TRUE(Read().px == shown.px);
}

// A late present shows each frame once, at the start of the next frame's drawing (after that
// frame's updates), and a frame read back in between is the current one.
TEST_P(GlScene, ALatePresentShowsEachFrameOnceWhenTheNextFrameDraws) {
    // At a lower scale the world draws into a target of its own, and the waiting frame is shown
    // only when the stretched world goes into the window: still once, in the next frame.
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        rs->SetRenderScale(scale);
        rs->SetPresent(false);
        rs->SetLatePresent(false);
        Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
        MeshRenderer& cube = Cube({-1.2f, 0, 0}, Material::Toon(Color::red()));
        const Vector3 left = camera->WorldToScreenPoint({-1.2f, 0, -0.5f});
        const Vector3 right = camera->WorldToScreenPoint({1.2f, 0, -0.5f});
        rs->SetPresent(true);
        rs->SetLatePresent(true);
        const int first = window->presentedFrames();
        h.Step();
        EXPECT_EQ(window->presentedFrames(), first) << "shown before the next frame's updates";
        h.Step();
        EXPECT_EQ(window->presentedFrames(), first + 1);

        cube.transform().SetPosition({1.2f, 0, 0});
        h.Step();
        EXPECT_EQ(window->presentedFrames(), first + 2);
        const Frame now = Read(); // shows the waiting frame first, then draws this state offscreen
        EXPECT_EQ(window->presentedFrames(), first + 3);
        EXPECT_GT(now.AtScreen(right.x, right.y).r, 180);
        EXPECT_LT(now.AtScreen(left.x, left.y).r, 180);

        // A loop about to idle shows the waiting frame at once; with none waiting, nothing.
        h.Step();
        EXPECT_EQ(window->presentedFrames(), first + 3);
        rs->PresentWaitingFrame();
        rs->PresentWaitingFrame();
        EXPECT_EQ(window->presentedFrames(), first + 4);

        // Switched off, the waiting frame is shown at once, and later ones as they are drawn.
        h.Step();
        EXPECT_EQ(window->presentedFrames(), first + 4);
        rs->SetLatePresent(false);
        EXPECT_EQ(window->presentedFrames(), first + 5);
        h.Step();
        EXPECT_EQ(window->presentedFrames(), first + 6);
        h.world().Destroy(cube.gameObject());
    }
}

// Drops and puffs are soft discs, confetti flat squares: a particle's centre shows its colour
// either way, the corner of its square only when it is square.
TEST_P(GlScene, RoundParticlesAreDiscsAndOthersSquares) {
    for (const bool round : {false, true}) {
        SCOPED_TRACE(round ? "round" : "square");
        GameObject& go = h.world().CreateObject("Drops");
        auto& fx = go.AddComponent<ParticleSystem>();
        fx.rateOverTime = 0;
        fx.burstCount = 1;
        fx.startSpeed = 0;
        fx.startLifetime = 10;
        fx.startSize = fx.endSize = 2.0f;
        fx.startColor = fx.endColor = Color::red();
        fx.round = round;
        fx.Play();
        h.Step();
        const Frame f = Read();
        const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
        const Vector3 corner = camera->WorldToScreenPoint({0.9f, 0.9f, 0});
        EXPECT_GT(f.AtScreen(centre.x, centre.y).r, 200);
        EXPECT_LT(f.AtScreen(centre.x, centre.y).g, 60);
        const Rgb c = f.AtScreen(corner.x, corner.y);
        if (round)
            EXPECT_GT(c.g, 120) << "the corner shows the sky through the disc's edge";
        else
            EXPECT_LT(c.g, 60) << "a square covers its corner";
        h.world().Destroy(go);
        h.Step();
    }
}

// Multisampling softens the silhouette: the edge of a cube shows blended colours.
TEST_P(GlScene, MultisamplingBlendsSilhouetteEdges) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    GameObject& go = h.world().CreateObject("Tilted");
    go.transform().SetEulerAngles({0, 0, 20});
    go.AddComponent<MeshRenderer>(box, Material::Toon(Color::red()));
    auto edgeColours = [&] {
        h.Step();
        const Frame f = Read();
        std::set<int> colours;
        for (int y = 60; y < 180; ++y)
            for (int x = 20; x < 140; ++x) {
                const Rgb c = f.AtScreen(static_cast<float>(x), static_cast<float>(y));
                colours.insert(c.r << 16 | c.g << 8 | c.b);
            }
        return colours.size();
    };
    const size_t plain = edgeColours();
    rs->SetMultisample(4);
    const size_t smooth = edgeColours();
    EXPECT_GT(smooth, plain + 10);
}

/// A solid red panel in the lower-left corner and a white caption.
class PanelOverlay final : public OverlaySource {
public:
    void BuildOverlay(OverlayList& list, int w, int h) override {
        list.AddQuad(Rect(0, 0, 40, 30), nullptr, Color::red());
        list.AddText(*Font::Default(), "GO", {60, static_cast<float>(h) - 10}, 40);
    }
};

// The overlay lands in screen pixels with the origin bottom-left, over the scene.
TEST_P(GlScene, OverlayDrawsInScreenPixelsOverTheScene) {
    Cube({0, 0, 0}, Material::Toon(Color::green()));
    PanelOverlay ui;
    rs->AddOverlaySource(ui);
    h.Step();
    const Frame f = Read();
    const Rgb panel = f.AtScreen(20, 15);
    EXPECT_GT(panel.r, 240);
    EXPECT_LT(panel.g, 15);
    const Rgb above = f.AtScreen(20, 45);
    EXPECT_LT(above.r, 240); // the panel ends at y = 30
    int white = 0;
    for (int y = 190; y < 230; ++y)
        for (int x = 60; x < 130; ++x) {
            const Rgb c = f.AtScreen(static_cast<float>(x), static_cast<float>(y));
            if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
        }
    EXPECT_GT(white, 40); // the caption's glyphs
    rs->RemoveOverlaySource(ui);
}

// Below scale 1 the world is drawn at a fraction of the resolution and stretched with linear
// filtering, so its edges soften; the overlay over it draws at full resolution, pixel for pixel
// as at scale 1. Back at 1 the frame is exactly what it was.
TEST_P(GlScene, AtHalfScaleTheWorldIsStretchedAndTheOverlayStaysSharp) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.1f, 0.2f, 0.8f);
    Cube({0, 0, 0}, Material::Toon(Color::green()));
    PanelOverlay ui;
    rs->AddOverlaySource(ui);
    // Pixels of a row through the cube that are neither the background nor the cube's face.
    const auto blended = [&](const Frame& f) {
        const Vector3 c = camera->WorldToScreenPoint({0, 0, -0.5f});
        const Rgb back = f.AtScreen(2, c.y), face = f.AtScreen(c.x, c.y);
        const auto far = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12; };
        int n = 0;
        for (int x = 0; x < f.w; ++x) {
            const Rgb p = f.AtScreen(static_cast<float>(x), c.y);
            if (far(p, back) && far(p, face)) ++n;
        }
        return n;
    };
    // The overlay's panel and caption, and how far two frames differ there.
    const auto overlayDiffers = [](const Frame& a, const Frame& b) {
        int n = 0;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                const bool panel = x < 48 && y < 38, caption = x >= 55 && y >= 180;
                if (!panel && !caption) continue;
                const Rgb p = a.AtScreen(static_cast<float>(x), static_cast<float>(y));
                const Rgb q = b.AtScreen(static_cast<float>(x), static_cast<float>(y));
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 3) ++n;
            }
        return n;
    };
    h.Step();
    const Frame full = Read();
    rs->SetRenderScale(0.5f);
    h.Step();
    const Frame half = Read();
    ASSERT_EQ(half.w, full.w);
    ASSERT_EQ(half.h, full.h);
    EXPECT_EQ(blended(full), 0) << "drawn at full resolution, the cube's edges are hard";
    EXPECT_GE(blended(half), 2) << "stretched from half resolution, both edges blend into the background";
    EXPECT_GT(Differing(full, half), 0);
    EXPECT_EQ(overlayDiffers(full, half), 0) << "the overlay draws at full resolution over the stretched world";
    int white = 0; // the caption is there at all
    for (int y = 190; y < 230; ++y)
        for (int x = 60; x < 130; ++x) {
            const Rgb c = half.AtScreen(static_cast<float>(x), static_cast<float>(y));
            if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
        }
    EXPECT_GT(white, 40);
    rs->SetRenderScale(1.0f);
    h.Step();
    EXPECT_TRUE(Read().px == full.px);
    rs->RemoveOverlaySource(ui);
}

// Below scale 1 an outline thinner than a pixel of the smaller picture would break into dashes
// once stretched; it is drawn at least a pixel wide there, unbroken along the silhouette.
TEST_P(GlScene, AtReducedScaleAThinOutlineStaysUnbroken) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.08f);
    const float toFrame = 1080.0f / 160.0f; // the pixel range is given at a 1080-pixel short side
    Shader::SetGlobalColor("_OutlinePixels", Color(0.5f * toFrame, 0.6f * toFrame, 0, 0));
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::white();
    auto mat = Material::Toon(Color::white());
    mat->SetColor("_OutlineColor", Color::black());
    MeshRenderer& cube = Cube({0, 0, 0}, mat);
    cube.transform().SetEulerAngles({0, 0, 20});
    rs->SetRenderScale(0.5f);
    h.Step();
    const Frame f = Read();
    const Vector3 c = camera->WorldToScreenPoint({0, 0, -0.5f});
    const Vector3 top = camera->WorldToScreenPoint({0, 0.5f, -0.5f});
    const float reach = (top.y - c.y) * 0.8f; // rows well inside the silhouette's height
    int rows = 0, broken = 0;
    for (float y = c.y - reach; y <= c.y + reach; y += 1.0f, ++rows) {
        bool dark = false; // the ring, right of the centre, on this row
        for (float x = c.x; x < static_cast<float>(f.w) && !dark; x += 1.0f)
            dark = Luma(f.AtScreen(x, y)) < 150;
        if (!dark) ++broken;
    }
    EXPECT_GT(rows, 20);
    EXPECT_EQ(broken, 0) << "of " << rows << " rows";
}

// Static pieces merged into one draw look as they do drawn one by one (placed, turned, scaled,
// coloured, outlined, patterned), and one that moves after the merge is drawn where it went.
TEST_P(GlScene, StaticPiecesMergedLookAsTheyDoDrawnApart) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.05f);
    auto ground = Material::Toon(Color(0.5f, 0.85f, 0.45f));
    ground->SetFloat("_Pattern", 0.5f);
    std::vector<MeshRenderer*> pieces{
        &Cube({0, -1.6f, 1}, ground),
        &Cube({-1.1f, 0.2f, 0}, Material::Toon(Color(1.0f, 0.55f, 0.3f))),
        &Cube({1.1f, 0.4f, 0.5f}, Material::Toon(Color(0.3f, 0.6f, 1.0f))),
    };
    pieces[0]->transform().SetLocalScale({4, 0.5f, 3});
    pieces[1]->transform().SetEulerAngles({20, 35, 10});
    pieces[2]->transform().SetLocalScale({0.6f, 1.4f, 0.8f});
    pieces[2]->transform().SetEulerAngles({0, -25, 0});
    GameObject& post = h.world().CreateObject("Post");
    post.transform().SetPosition({0.2f, 1.3f, 0.8f});
    pieces.push_back(
        &post.AddComponent<MeshRenderer>(Primitives::Cylinder(0.3f, 1.2f), Material::Toon(Color::white())));

    auto frameWith = [&](bool isStatic) {
        for (MeshRenderer* p : pieces)
            p->isStatic = isStatic;
        h.Step();
        return Read();
    };
    const Frame apart = frameWith(false);
    const int drawsApart = rs->stats().drawCalls;
    const Frame merged = frameWith(true);
    EXPECT_LT(rs->stats().drawCalls, drawsApart);
    EXPECT_LE(Differing(apart, merged), 8); // a few edge pixels may round the other way

    // Moved after the merge: the piece shows at its new place, as if it had never been merged.
    pieces[2]->transform().SetPosition({1.1f, -0.6f, 0.5f});
    h.Step();
    const Frame moved = Read();
    const Frame movedApart = frameWith(false);
    EXPECT_GT(Differing(merged, moved), 100);
    EXPECT_LE(Differing(moved, movedApart), 8);
}

// Merged floors drop the crisp highlight only where they cannot catch it, and their rim (0 on
// upright faces): seen along the sun mirrored in them they keep the highlight, as drawn apart;
// with the sun at the camera's back they look as drawn apart too.
TEST_P(GlScene, MergedFloorsKeepTheHighlightWhereTheyCatchTheSun) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f);
    camera->transform().SetPosition({0, 4, -6});
    camera->transform().LookAt({0, -1, 0});
    auto floorMat = Material::Toon(Color(0.5f, 0.7f, 0.45f));
    std::vector<MeshRenderer*> pieces{&Cube({0, -1.2f, 0}, floorMat),
                                      &Cube({1.2f, -0.6f, 0.5f}, Material::Toon(Color(1.0f, 0.55f, 0.3f)))};
    pieces[0]->transform().SetLocalScale({6, 0.2f, 6});
    pieces[1]->transform().SetEulerAngles({15, 40, 0});
    auto frameWith = [&](bool isStatic, float gloss) {
        floorMat->SetFloat("_Gloss", gloss);
        for (MeshRenderer* p : pieces)
            p->isStatic = isStatic;
        h.Step();
        return Read();
    };
    const Vector3 toCamera = (Vector3(0, 4, -6) - Vector3(0, -1.1f, 0)).normalized();
    const Vector3 mirroredIntoTheCamera = -Vector3(0, toCamera.y, -toCamera.z);
    for (Vector3 sun : {mirroredIntoTheCamera, Vector3(0, -0.6f, 0.8f)}) {
        SCOPED_TRACE(sun.z);
        RenderSettings::sunDirection = sun;
        const Frame matte = frameWith(false, 0);
        const Frame apart = frameWith(false, 1);
        const Frame merged = frameWith(true, 1);
        EXPECT_LE(Differing(apart, merged), 8);
        if (sun.z < 0) {
            EXPECT_GT(Differing(matte, apart), 50); // the highlight is in the picture
        }
    }
}

// Transparent quads that share a draw still paint back to front: the nearer one is on top.
TEST_P(GlScene, SpritesSharingADrawKeepTheirBackToFrontOrder) {
    auto white = std::make_shared<Texture2D>(4, 4, Color::white());
    white->Apply();
    auto sprite = Sprite::Create(white, {}, {0.5f, 0.5f}, 2.0f);
    auto quad = [&](Vector3 at, Color c) {
        GameObject& go = h.world().CreateObject("Quad");
        go.transform().SetPosition(at);
        auto& r = go.AddComponent<SpriteRenderer>();
        r.sprite = sprite;
        r.color = c;
    };
    // Added near first, so only the sort puts the far one first.
    quad({0.3f, 0, -1}, Color(0, 0, 1, 0.7f));
    quad({-0.3f, 0, 1}, Color(1, 0, 0, 0.7f));
    h.Step();
    EXPECT_EQ(rs->stats().drawCalls, 2); // the sky and both quads
    const Frame f = Read();
    const Vector3 overlap = camera->WorldToScreenPoint({0, 0, -1});
    const Rgb c = f.AtScreen(overlap.x, overlap.y);
    EXPECT_GT(c.b, c.r + 60);
}

// Preparing the driver's pipelines goes through its whole list a few at a time and leaves no
// trace: the next frame of a scene with depth, outlines, a label and the overlay is the same,
// pixel for pixel, as the one before. Without a GL context there is nothing to prepare.
TEST_P(GlScene, PreparingShadersSpreadsOverCallsAndLeavesTheFrameAsItWas) {
    Shader::SetGlobalFloat("_GeneralWidth", 0.05f);
    Cube({0, 0, 0}, Material::Toon(Color::green()));
    MeshRenderer& red = Cube({0.4f, 0.3f, -1.0f}, Material::Toon(Color::red()));
    GameObject& label = h.world().CreateObject("Label");
    label.transform().SetPosition({0, 1.2f, -1});
    label.AddComponent<TextLabel>().text = "You";
    PanelOverlay ui;
    rs->AddOverlaySource(ui);
    h.Step();
    const Frame before = Read();
    // Another picture in between, so a frame that drew nothing would not pass for the first.
    red.transform().SetPosition({-0.6f, -0.5f, -1.0f});
    h.Step();
    ASSERT_FALSE(Read().px == before.px);
    red.transform().SetPosition({0.4f, 0.3f, -1.0f});

    int calls = 1;
    while (!rs->PrepareShaders(1) && calls < 1000)
        ++calls;
    EXPECT_GT(calls, 20) << "one pipeline a call, and there are many";
    EXPECT_LT(calls, 1000) << "the list ends";
    EXPECT_TRUE(rs->PrepareShaders(1)) << "and stays done";
    h.Step();
    const Frame after = Read();
    ASSERT_EQ(after.px.size(), before.px.size());
    EXPECT_TRUE(after.px == before.px) << "preparing left some state behind";
    rs->RemoveOverlaySource(ui);

    Harness headless;
    EXPECT_TRUE(headless.world().GetOrAddSystem<RenderSystem>().PrepareShaders(1));
}

INSTANTIATE_TEST_SUITE_P(Apis, GlScene, ::testing::Values(GraphicsApi::OpenGL33, GraphicsApi::OpenGLES3),
                         [](const auto& info) {
                             return info.param == GraphicsApi::OpenGL33 ? "GL33" : "GLES3";
                         });

// The demo program draws the sample level offscreen: the picture has the sky above, the level
// below and many colours.
TEST(RenderDemoTest, ScreenshotShowsSkyLevelAndManyColours) {
    const std::string demo = (std::filesystem::path(testsupport::KwimboBinary()).parent_path() / "render-demo").string();
    ASSERT_TRUE(std::filesystem::exists(demo)) << "build the render-demo target first: " << demo;
    testsupport::TempDir dir;
    const std::string out = dir.path + "/demo.png";
    auto run = testsupport::RunProcess(
        {demo, "--out", out, "--width", "270", "--height", "480", "--at", "0.5"}, 120);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    auto png = Texture2D::Load(out);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(png->width(), 270);
    ASSERT_EQ(png->height(), 480);
    std::set<int> colours;
    int skyish = 0, grassy = 0, top = 0, bottom = 0;
    for (int y = 0; y < png->height(); ++y)
        for (int x = 0; x < png->width(); ++x) {
            const Color c = png->GetPixel(x, y);
            colours.insert((static_cast<int>(c.r * 15) << 8) | (static_cast<int>(c.g * 15) << 4) |
                           static_cast<int>(c.b * 15));
            // The top thirtieth (rows run bottom to top): above the far hills on the horizon.
            if (y > png->height() * 29 / 30) {
                ++top;
                if (c.b > c.r + 0.05f && c.b > 0.7f) ++skyish;
            }
            if (y < png->height() / 10) {
                ++bottom;
                if (c.g > c.r + 0.15f && c.g > c.b + 0.15f) ++grassy;
            }
        }
    EXPECT_GT(colours.size(), 60u);
    EXPECT_GT(skyish, top * 9 / 10);
    EXPECT_GT(grassy, bottom / 2);
    EXPECT_NE(run.out.find("draws"), std::string::npos);
}

} // namespace
