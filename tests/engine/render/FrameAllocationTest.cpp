// After warm-up the render system's frame allocates nothing. Every global operator new of this
// test program is counted.
#include "engine/app/Harness.h"
#include "engine/core/Core.h"
#include "engine/render/CreatureFace.h"
#include "engine/render/Render.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

// Each test prepares its storage first, reads the allocation counter, repeats the work and
// requires a difference of zero. One drives a mixed scene through whole render frames, the other
// rebuilds a single face mesh in many poses. The counter covers the whole program, so the test
// code between the two readings must not allocate either.
KWIMBO_TEST_COUNT_ALLOCATIONS();

using namespace engine;

namespace {

TEST(FrameAllocationTest, ABusyFrameAllocatesNothingAfterWarmUp) {
    Harness h;
    RenderSettings::skybox = Material::Sky(Color::white(), Color::white(), Color::blue());
    GameObject& cam = h.world().CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 3, -8});
    cam.AddComponent<Camera>();
    auto body = Primitives::CreatureBody();
    auto skin = Material::Toon(Color::yellow());
    auto water = std::make_shared<Material>(ShaderKind::Water);
    h.world().CreateObject("Water").AddComponent<MeshRenderer>(Primitives::WaterPlane({20, 20}, 8), water);
    std::vector<MeshRenderer*> creatures;
    for (int i = 0; i < 8; ++i) {
        GameObject& c = h.world().CreateObject("Creature");
        c.transform().SetPosition({i - 4.0f, 0.5f, 0});
        creatures.push_back(&c.AddComponent<MeshRenderer>(body, skin));
        c.AddComponent<BlobShadow>();
        c.AddComponent<TextLabel>().text = "Bobo";
    }
    GameObject& aim = h.world().CreateObject("Aim");
    auto& arrow = aim.AddComponent<SpriteRenderer>();
    arrow.sprite = Sprite::Create(std::make_shared<Texture2D>(4, 4));
    arrow.billboardAboutUp = true;
    auto& line = h.world().CreateObject("Line").AddComponent<LineRenderer>();
    // Sized once out here because a vector made inside the frame lambda would itself be counted.
    std::vector<Vector3> points(16);
    RenderSystem& rs = *h.world().GetSystem<RenderSystem>();
    MaterialPropertyBlock block;

    // What the game does every frame: read, change and write blocks, move things, set the line.
    auto frame = [&](int n) {
        for (MeshRenderer* r : creatures) {
            r->GetPropertyBlock(block);
            block.SetFloat("_Strength", (n % 10) / 10.0f);
            // Odd frames ask for the second outline and even ones do not, so the measured frames
            // keep switching between the two.
            block.SetFloat("_SecondOutline", static_cast<float>(n % 2));
            r->SetPropertyBlock(block);
            r->transform().SetPosition(r->transform().position() + Vector3(0, 0, 0.01f));
        }
        Shader::SetGlobalColor("_ShadeCol", Color(0.2f, 0.2f, 0.3f, 0.5f));
        for (int i = 0; i < 16; ++i)
            points[i] = Vector3(0, 0.1f + i * 0.01f, i * 0.3f + n * 0.001f);
        line.SetPositions(points);
        // Every other frame as dots, further along each time.
        line.dotSpacing = n % 2 ? 0.4f : 0.0f;
        // The start runs from 0 to 0.3, below the 0.4 spacing, then wraps: n = 9 gives 0.1.
        line.dotStart = 0.05f * static_cast<float>(n % 7);
        rs.RenderFrame();
    };
    // Five frames take in both odd and even n, so the solid and the dotted line have each been
    // built before counting starts.
    for (int n = 0; n < 5; ++n)
        frame(n);
    const unsigned long long before = testsupport::AllocationCount();
    // n carries on from the warm-up; these 20 frames use each of the ten strengths twice.
    for (int n = 5; n < 25; ++n)
        frame(n);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    // Busy: most renderers drawn (shadows and labels share draws, so renderers are counted too).
    EXPECT_GT(rs.stats().visibleRenderers, 20);
    // The scene holds 27 renderers: eight each of bodies, shadows and labels, plus water, sprite
    // and line.
    EXPECT_GT(rs.stats().drawCalls, 15);
    // The skybox and the global colour are static and outlive the harness, so they are cleared for
    // later tests.
    RenderSettings::Reset();
    Shader::ResetGlobals();
}

TEST(FrameAllocationTest, EveryCreatureFaceFitsTheReservedMeshAndRebuildsWithoutAllocating) {
    Mesh face;
    // Reserved before the first reading, so a rebuild that outgrows or replaces this storage shows
    // up as an allocation.
    face.vertices.reserve(kCreatureFaceMaxVertices);
    face.indices.reserve(kCreatureFaceMaxIndices);
    const unsigned long long before = testsupport::AllocationCount();
    size_t mostVertices = 0, mostIndices = 0;
    for (FaceEyes eyes : {FaceEyes::Open, FaceEyes::Happy, FaceEyes::Spiral})
        for (FaceMouth mouth : {FaceMouth::Smile, FaceMouth::Flat, FaceMouth::O, FaceMouth::Wavy, FaceMouth::Grin})
            for (float open : {1.0f, 0.5f, 0.1f}) {
                CreatureFacePose pose;
                pose.eyes = eyes;
                pose.mouth = mouth;
                pose.eyeOpen = open;
                pose.gaze = Vector3(0.6f, -0.3f, -0.5f).normalized();
                pose.spin = 123.0f;
                BuildCreatureFace(face, 0.5f, pose);
                ASSERT_FALSE(face.indices.empty());
                // Keeps the largest size over all 45 combinations (3 eyes, 5 mouths, 3 openings).
                mostVertices = std::max(mostVertices, face.vertices.size());
                mostIndices = std::max(mostIndices, face.indices.size());
            }
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    // Checked apart from the allocations because reserve may grant more than was asked, which
    // would hide a small overrun.
    EXPECT_LE(mostVertices, kCreatureFaceMaxVertices);
    EXPECT_LE(mostIndices, kCreatureFaceMaxIndices);
}

} // namespace
