// Coarser stand-ins for meshes that are small on screen: the creature body's keep its outline
// within half a pixel of the round body, and the render system draws the coarsest that fits.
#include "engine/app/Harness.h"
#include "engine/core/Core.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The ring of vertices round the body's middle, as angles about the upright axis and distances
// from it, in order of angle.
std::vector<std::pair<float, float>> MiddleRing(const Mesh& m, float centreY) {
    std::vector<std::pair<float, float>> ring;
    for (const Vertex& v : m.vertices)
        if (std::fabs(v.position.y - centreY) < 1e-4f)
            ring.push_back({std::atan2(v.position.z, v.position.x), std::hypot(v.position.x, v.position.z)});
    std::sort(ring.begin(), ring.end());
    return ring;
}

TEST(MeshLodTest, CreatureBodyStandInsKeepTheOutlineWithinHalfAPixel) {
    const float radius = 0.5f;
    auto body = Primitives::CreatureBody(radius);
    ASSERT_EQ(body->lods.size(), 3u);
    size_t finer = body->triangleCount();
    float finerPixels = 1e9f;
    for (const Mesh::Lod& lod : body->lods) {
        ASSERT_NE(lod.mesh, nullptr);
        EXPECT_LT(lod.mesh->triangleCount(), finer);
        EXPECT_LT(lod.maxPixels, finerPixels);
        finer = lod.mesh->triangleCount();
        finerPixels = lod.maxPixels;
        // At its largest, how far the stand-in's middle ring cuts inside the true body, in pixels.
        const auto ring = MiddleRing(*lod.mesh, radius * 0.93f);
        ASSERT_GE(ring.size(), 8u);
        const float pixelsPerMetre = lod.maxPixels / (2.0f * body->bounds().radius());
        float worst = 0;
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
            const float mid = 0.5f * (ring[i].first + ring[i + 1].first);
            const float half = 0.5f * (ring[i + 1].first - ring[i].first);
            const Vector3 truth = Primitives::CreatureBodyPoint({std::cos(mid), 0, std::sin(mid)}, radius);
            const float chord = 0.5f * (ring[i].second + ring[i + 1].second) * std::cos(half);
            worst = std::max(worst, std::hypot(truth.x, truth.z) - chord);
        }
        EXPECT_LE(worst * pixelsPerMetre, 0.5f);
        EXPECT_GT(worst * pixelsPerMetre, 0.2f); // not far finer than it needs to be
    }
}

TEST(MeshLodTest, EditingOrCopyingAMeshDropsItsStandIns) {
    auto body = Primitives::CreatureBody();
    Mesh copy(*body);
    EXPECT_TRUE(copy.lods.empty());
    body->vertices[0].position.y += 0.1f;
    body->MarkChanged();
    EXPECT_TRUE(body->lods.empty());
}

struct Drawn {
    Harness h;
    MeshRenderer* body = nullptr;
    Drawn(std::shared_ptr<Mesh> mesh) {
        GameObject& cam = h.world().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0.5f, -3});
        cam.AddComponent<Camera>();
        GameObject& go = h.world().CreateObject("Creature");
        body = &go.AddComponent<MeshRenderer>(std::move(mesh), Material::Toon(Color::yellow()));
    }
    int TrianglesAt(float z) {
        body->transform().SetPosition({0, 0, z});
        h.Step();
        return h.world().GetSystem<RenderSystem>()->stats().triangles;
    }
};

// Walking a creature away from the camera: full detail near, then each stand-in in turn down to
// the coarsest, never back to a finer one; the outline hull follows the surface.
TEST(MeshLodTest, AFarCreatureDrawsTheCoarsestStandInThatFits) {
    Screen::SetSize(1080, 1920);
    Shader::SetGlobalFloat("_GeneralWidth", 0.03f);
    auto mesh = Primitives::CreatureBody();
    Drawn scene(mesh);
    std::vector<int> seen;
    for (float z = 0; z < 120; z += 1.0f) {
        const int t = scene.TrianglesAt(z);
        if (seen.empty() || seen.back() != t) seen.push_back(t);
    }
    std::vector<int> expected{2 * static_cast<int>(mesh->triangleCount())};
    for (const Mesh::Lod& lod : mesh->lods)
        expected.push_back(2 * static_cast<int>(lod.mesh->triangleCount()));
    EXPECT_EQ(seen, expected);
    Shader::ResetGlobals();
}

TEST(MeshLodTest, AnEditedMeshDrawsInFullDetailFarAway) {
    Screen::SetSize(1080, 1920);
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f); // the surface alone
    auto mesh = Primitives::CreatureBody();
    Drawn scene(mesh);
    EXPECT_LT(scene.TrianglesAt(100), static_cast<int>(mesh->triangleCount()));
    mesh->MarkChanged();
    EXPECT_EQ(scene.TrianglesAt(100), static_cast<int>(mesh->triangleCount()));
    Shader::ResetGlobals();
}

} // namespace

namespace {

// Round level pieces (spheres, posts) drawn at 30 m on a 1920-pixel-high screen: how many
// triangles each size draws. A piece keeps its full detail while big on screen, takes fewer sides
// as it shrinks, never fewer than the round-looking minimum, and a static piece always draws in
// full (as it does merged with its like).
TEST(MeshLodTest, ARoundPieceIsCutByItsSizeOnScreenNeverBelowTheMinimum) {
    Screen::SetSize(1080, 1920);
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f); // the surface alone
    struct Case {
        const char* shape;
        float radius;
        bool isStatic;
        int triangles;
    };
    // A UV sphere of s sides and r rings has 2 s r - 2 s triangles; a capped cylinder 4 s.
    const Case cases[] = {
        {"Sphere", 3.0f, false, 720},  {"Sphere", 1.0f, false, 720},  {"Sphere", 0.35f, false, 288},
        {"Sphere", 0.2f, false, 168},  {"Sphere", 0.01f, false, 168}, {"Sphere", 0.01f, true, 720},
        {"Cylinder", 1.0f, false, 96}, {"Cylinder", 0.35f, false, 64}, {"Cylinder", 0.02f, false, 48},
        {"Cylinder", 0.02f, true, 96},
    };
    for (const Case& c : cases) {
        Harness h;
        GameObject& cam = h.world().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>();
        GameObject& go = h.world().CreateObject("Piece");
        go.transform().SetPosition({0, 0, 30});
        const bool sphere = std::string(c.shape) == "Sphere";
        auto mesh = sphere ? Primitives::Sphere(c.radius, 24, 16, Primitives::StandIns::BySize)
                           : Primitives::Cylinder(c.radius, 2 * c.radius, 24, Primitives::StandIns::BySize);
        go.AddComponent<MeshRenderer>(mesh, Material::Toon(Color::white())).isStatic = c.isStatic;
        h.Step();
        EXPECT_EQ(h.world().GetSystem<RenderSystem>()->stats().triangles, c.triangles)
            << c.shape << " of radius " << c.radius << (c.isStatic ? ", static" : "");
    }
    Shader::ResetGlobals();
}

// Every stand-in of a sphere or a post spans the full mesh's box, so culling and the static
// merge see one size, and is never cut into fewer than the minimum of sides.
TEST(MeshLodTest, RoundStandInsKeepTheBoundsAndTheMinimumOfSides) {
    constexpr auto bySize = Primitives::StandIns::BySize;
    EXPECT_TRUE(Primitives::Sphere(0.7f)->lods.empty()); // only when asked for
    for (const auto& mesh : {Primitives::Sphere(0.7f, 24, 16, bySize), Primitives::Cylinder(0.4f, 1.5f, 24, bySize),
                             Primitives::Sphere(2, 32, 16, bySize)}) {
        ASSERT_FALSE(mesh->lods.empty()) << mesh->name;
        float finerPixels = 1e9f;
        for (const Mesh::Lod& lod : mesh->lods) {
            EXPECT_LT(lod.maxPixels, finerPixels);
            finerPixels = lod.maxPixels;
            const Bounds& full = mesh->bounds();
            const Bounds& b = lod.mesh->bounds();
            EXPECT_LT((b.center - full.center).magnitude(), 1e-5f) << mesh->name;
            EXPECT_LT((b.extents - full.extents).magnitude(), 1e-5f) << mesh->name;
            // The vertices round the top rim or the equator: one per side.
            std::set<std::pair<int, int>> rim;
            for (const Vertex& v : lod.mesh->vertices)
                if (std::fabs(v.position.y - (mesh->name == "Sphere" ? 0.0f : full.extents.y)) < 1e-5f &&
                    std::hypot(v.position.x, v.position.z) > 0.5f * full.extents.x)
                    rim.insert({static_cast<int>(std::lround(v.position.x * 1e4f)),
                                static_cast<int>(std::lround(v.position.z * 1e4f))});
            EXPECT_GE(static_cast<int>(rim.size()), Primitives::kMinRoundSides) << mesh->name;
        }
        EXPECT_GE(mesh->lods.back().maxPixels, 1.0f);
    }
}

} // namespace
